// badge_art.h: the clear badges beside each stage button and on the result screen: a medal in the
// difficulty's colour with its letter and a tick for a clear (badge 1), and a gold star-rimmed medal
// for a full gauge (badge 2, BadgeLoader's FullComBadge). Readable at 120 design pixels.
#pragma once
#include <memory>

#include "platform/render/picture.h"
#include "scenes/art/ui_style.h"
#include "stage/stage_table.h"

namespace Art {

// Square pictures of `pixels` a side (made once per difficulty and size).
std::shared_ptr<Picture> clearBadge(Difficulty difficulty, int pixels = UiStyle::kBadgePixels);
std::shared_ptr<Picture> fullComboBadge(Difficulty difficulty, int pixels = UiStyle::kBadgePixels);
// The badge for a stored badge value: 1 clear, 2 full gauge; nullptr for any other value (no badge).
std::shared_ptr<Picture> badgeFor(int badge, Difficulty difficulty, int pixels = UiStyle::kBadgePixels);

}  // namespace Art
