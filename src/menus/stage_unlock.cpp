#include "menus/stage_unlock.h"

#include "menus/ui_sounds.h"
#include "orvo/ad.h"
#include "orvo/orvo_analytics_utility.h"
#include "platform/core/engine.h"
#include "stage/stage_table.h"

namespace {

// The frame in which the active scene was built: the same for every frame of one visit and different
// for every load, also of the same scene again.
std::uint64_t sceneVisit(const Engine& engine) { return engine.totalFrames() - engine.sceneFrames(); }

}  // namespace

bool stageLocked(const PrefsStore* store, int stage) {
    if (stage < StageUnlock::kFirstLockedStage || stage > StageUnlock::kLastLockedStage) return false;
    return readBadge(store, stage - 1, Difficulty::Normal) < 1;
}

void StageUnlock::onCreate() {
    Scene& scene = object().scene();
    for (int n = kFirstLockedStage; n <= kLastLockedStage; ++n) {
        clearNum = readBadge(Engine::current()->prefs(), n - 1, Difficulty::Normal);
        if (clearNum < 1) continue;
        Object* lock = scene.find(lockObjectName(n));
        Lock = Ref<Object>(lock);
        // Another StageUnlock may have asked first: a second removal of the same object does nothing.
        if (lock) scene.remove(*lock);
    }
}

void StageUnlock::OnRewardButtonClicked() {
    // The video ends seconds later, when this overlay may be gone (the lasting rule, an earlier video,
    // a scene change): the action holds a handle and checks that its visit is still the active one.
    const std::uint64_t visit = sceneVisit(*Engine::current());
    Orvo::Ad::ShowRewardedVideo(kRewardedPlacement,
                                Orvo::actionFor(Ref<Object>(&object()),
                                                [visit](Object& overlay) {
                                                    Engine* engine = Engine::current();
                                                    if (!engine || sceneVisit(*engine) != visit) return;
                                                    UiSounds::play("sfx/unlock.wav");
                                                    overlay.scene().remove(overlay);
                                                }),
                                {}, {});
    Orvo::OrvoAnalyticsUtility::TrackEvent("RewardAds");
}
