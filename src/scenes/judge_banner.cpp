#include "scenes/judge_banner.h"

#include "judgement/clear_bar.h"
#include "platform/ui/text.h"

void JudgeBanner::onFrame() {
    Text* text = getComponent<Text>();
    if (!text) return;
    const char* words = ClearBar::clear >= 2 ? "FULL COMBO!" : ClearBar::clear == 1 ? "CLEAR!" : "FAILED";
    if (text->text() != words) text->setText(words);
}
