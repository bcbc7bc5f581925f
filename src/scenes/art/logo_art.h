// logo_art.h: the title screen's logo: "CLEAVE" in heavy extruded capitals, cut through by the blade
// so the upper half slides off along the cut. 960 x 340.
#pragma once
#include <memory>

#include "platform/render/picture.h"

namespace Art {

std::shared_ptr<Picture> titleLogo();

}  // namespace Art
