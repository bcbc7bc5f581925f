/*
 * Picks the picture by ClearBar::clear, clamped to the array's three entries, and sets it only
 * when it differs.
 */
#include "scenes/judge_banner.h"

#include <algorithm>

#include "judgement/clear_bar.h"
#include "platform/ui/image.h"

void JudgeBanner::onFrame() {
    Image* image = getComponent<Image>();
    if (!image) return;
    const auto& wanted = pictures[std::clamp(ClearBar::clear, 0, 2)];
    if (image->picture() != wanted) image->setPicture(wanted);
}
