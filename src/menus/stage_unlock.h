// stage_unlock.h: the locks over stage buttons of the stage select. On creation the locks of stages
// 4, 5 and 6 ("S4Lock" …) are removed whose previous stage holds a Normal clear badge ("S3NCB" …);
// this follows the stored badges at every visit. The reward button plays a rewarded video and, when
// it is watched to its end, removes the overlay carrying this component, for this visit only.
#pragma once
#include <cstdint>

#include "platform/core/component.h"

class PrefsStore;

class StageUnlock : public Component {
public:
    static constexpr int kFirstLockedStage = 4;
    static constexpr int kLastLockedStage = 6;
    static constexpr int kRewardedPlacement = 0;

    Ref<Object> Lock;             // the last lock overlay looked up
    std::int32_t clearNum = 0;    // the last Normal clear badge read

    // Asks for the rewarded video, then sends "RewardAds" at once, whatever becomes of the video.
    void OnRewardButtonClicked();

protected:
    void onCreate() override;
};

// Whether stage n comes up locked on the stage select: stages 4 to 6 until the stage before holds a
// Normal clear badge. A video's unlock lasts one visit of the stage select and does not count here.
bool stageLocked(const PrefsStore* store, int stage);
