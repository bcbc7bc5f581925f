// result_badge.h: the result screen's badge picture follows the merged clear badge of the run
// (Result::getbadge): none, cleared, or full gauge.
#pragma once
#include <memory>

#include "platform/core/component.h"

class Picture;
class Result;

class ResultBadge : public Component {
public:
    Ref<Result> result;                    // set in the scene
    std::shared_ptr<Picture> clearedPicture;
    std::shared_ptr<Picture> fullPicture;

protected:
    void onStart() override;
};
