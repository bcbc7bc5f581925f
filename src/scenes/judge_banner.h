// judge_banner.h: the judgement banner's words follow the run's clear state while it is shown.
#pragma once
#include "platform/core/component.h"

class JudgeBanner : public Component {
protected:
    void onFrame() override;
};
