// judge_banner.h: the judgement banner shows the picture of the run's clear state while it is shown
// (FAILED, CLEAR, FULL COMBO), following ClearBar::clear to the end of the song.
#pragma once
#include <memory>

#include "platform/core/component.h"

class Picture;

class JudgeBanner : public Component {
public:
    std::shared_ptr<Picture> pictures[3];   // for clear states 0, 1 and 2

protected:
    void onFrame() override;
};
