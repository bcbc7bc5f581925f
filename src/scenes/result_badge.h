// result_badge.h: the result screen's badge picture follows the merged clear badge of the run
// (Result::getbadge) in the played difficulty's colours: none, cleared, or full gauge.
#pragma once
#include "platform/core/component.h"

class Result;

class ResultBadge : public Component {
public:
    Ref<Result> result;   // set in the scene

protected:
    void onStart() override;
};
