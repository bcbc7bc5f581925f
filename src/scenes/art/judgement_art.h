// judgement_art.h: the judgement display at the end of a song, one banner per clear state:
// 0 "FAILED", 1 "CLEAR", 2 "FULL COMBO" (every cube hit). UiStyle::kBannerSize.
#pragma once
#include <memory>

#include "platform/render/picture.h"

namespace Art {

// The banner for a clear state; any value other than 1 or 2 shows "FAILED".
std::shared_ptr<Picture> judgementBanner(int clear);

}  // namespace Art
