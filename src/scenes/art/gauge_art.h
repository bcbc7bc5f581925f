// gauge_art.h: the clear gauge in three layers: the track under the fill, the fill itself (light grey,
// so the colour that ClearBar sets on it tints it white, green or yellow), and the frame over both,
// with a notch at 70 %, where a run is cleared.
#pragma once
#include <memory>

#include "platform/render/picture.h"

namespace Art {

std::shared_ptr<Picture> gaugeTrack();   // UiStyle::kGaugeSize
std::shared_ptr<Picture> gaugeFill();    // kGaugeSize less kGaugeInset on every side: the fill area
std::shared_ptr<Picture> gaugeFrame();   // kGaugeSize, transparent where the fill shows

}  // namespace Art
