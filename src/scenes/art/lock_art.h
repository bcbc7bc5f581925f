// lock_art.h: the lock overlay laid over a locked stage button: the cover darkened, a gold padlock and
// "Watch an ad / to unlock", with the lower part left free for the reward button (rewardButton(), at
// UiStyle::kLockButtonAnchorMin … kLockButtonAnchorMax of the overlay's rect). Same size and corners
// as the song art it covers.
#pragma once
#include <memory>

#include "platform/render/picture.h"

namespace Art {

std::shared_ptr<Picture> lockOverlay();

}  // namespace Art
