// The locks of the stage select: removed by the stored Normal badges at every visit, or for one visit
// by a watched rewarded video; the video's action never reaches past its own visit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "menus/button_binding.h"
#include "menus/stage_unlock.h"
#include "menus/ui_sounds.h"
#include "menu_rig.h"
#include "orvo/call_recorder.h"

using namespace menus_test;
using Orvo::CallRecorder;
using Orvo::RecordedCall;
using Orvo::VideoOutcome;

namespace {

// Members are set by position in one test, as StageSelect{1, true, true}, so their order matters:
// the unlocker count, then the reward button, then the kept overlay.
struct StageSelect {
    int unlockers = 1;            // StageUnlock components that only apply the lasting rule
    bool rewardOnS4 = true;       // "S4Lock" carries a StageUnlock and a "RewardButton"
    bool keepS4Overlay = false;   // the overlay survives scene loads
};

void buildStageSelect(Scene& s, const StageSelect& cfg) {
    // Before the locks in scene order: creation steps run only once the whole scene stands.
    for (int i = 0; i < cfg.unlockers; ++i) s.createObject("Unlocker" + std::to_string(i)).add<StageUnlock>();
    Object& ui = canvas(s);
    // The buttons run down the screen in steps of 250 pixels: stage 1 is at y = 1550 and stage 6
    // at y = 300.
    for (int n = 1; n <= 6; ++n)
        button(s, ui, "Stage" + std::to_string(n), {540, 1800.0f - static_cast<float>(250 * n)});
    for (int n = 4; n <= 6; ++n) {
        // An overlay that is to survive loads is created without a parent. The others hang under
        // the canvas, which is built anew with its scene.
        Object& lock = s.createObject(lockObjectName(n), cfg.keepS4Overlay && n == 4 ? nullptr : &ui);
        if (n == 4 && cfg.rewardOnS4) {
            StageUnlock& unlock = lock.add<StageUnlock>();
            // The button is a child of the overlay, so it leaves the scene together with the lock
            // it opens.
            Button& reward = button(s, lock, "RewardButton", {540, 1800.0f - static_cast<float>(250 * n)});
            bindClick(reward, unlock, &StageUnlock::OnRewardButtonClicked);
            if (cfg.keepS4Overlay) lock.keepAcrossLoads();
        }
    }
}

struct UnlockRig {
    MenuRig rig;
    // Scenes are registered here but not started, so a test can still store badges before the
    // first open() builds the locks.
    explicit UnlockRig(StageSelect cfg = {}) {
        rig.scene("MusicSelect", [cfg](Scene& s) { buildStageSelect(s, cfg); });
        // Another scene with an object of the same name as a lock overlay.
        rig.scene("LevelSelect", [](Scene& s) { s.createObject("S4Lock"); });
    }
    void open(const char* scene = "MusicSelect") {
        // An empty scene name means that nothing has been started yet. The first call therefore
        // starts the engine, and later calls load a scene into the running one.
        if (rig.te.engine.sceneName().empty()) rig.start(scene);
        else Engine::current()->loadScene(scene);
        // A load builds its scene at the end of the first frame and starts it in the second, so
        // the locks can be read after two.
        rig.frames(2);
    }
    // Looks up the lock names 4 to 6 in ascending order, so the expected lists must be ascending
    // too. The search goes by name in whatever scene is shown, so LevelSelect's own "S4Lock" is
    // reported as well.
    std::vector<std::string> locks() {
        std::vector<std::string> out;
        for (int n = 4; n <= 6; ++n)
            if (rig.any(lockObjectName(n))) out.push_back(lockObjectName(n));
        return out;
    }
    // Needs a "RewardButton" in the scene, because the lookup is used without a null check. The
    // extra frame lets the click's effects settle.
    void reward() {
        rig.any("RewardButton")->get<Button>()->click();
        rig.frames(1);
    }
};

using Locks = std::vector<std::string>;

}  // namespace

TEST(StageUnlock, TheStoredNormalBadgesOfTheStageBeforeRemoveTheLocksAtEveryVisit) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> stored;
        // Counts the separate unlocker objects. The StageUnlock on "S4Lock" comes on top, since
        // these cases keep rewardOnS4 at its default.
        int unlockers;
        Locks left;
    };
    // A badge of stage n opens the lock of stage n + 1. With S3NCB at 1, S4Lock goes while S5Lock
    // and S6Lock stay; a value of 2 has the same effect.
    const Case cases[] = {
        {"fresh install", {}, 1, {"S4Lock", "S5Lock", "S6Lock"}},
        {"stage 3 cleared on Normal", {{"S3NCB", 1}}, 1, {"S5Lock", "S6Lock"}},
        {"stage 3 with a full gauge", {{"S3NCB", 2}}, 1, {"S5Lock", "S6Lock"}},
        {"stages 3 to 5 cleared", {{"S3NCB", 1}, {"S4NCB", 2}, {"S5NCB", 1}}, 1, {}},
        {"stage 4 only", {{"S4NCB", 1}}, 1, {"S4Lock", "S6Lock"}},
        {"an Easy clear counts for nothing", {{"S3ECB", 2}, {"S4ECB", 1}, {"S5ECB", 1}}, 1, {"S4Lock", "S5Lock", "S6Lock"}},
        {"stage 6's own badge opens nothing", {{"S6NCB", 1}}, 1, {"S4Lock", "S5Lock", "S6Lock"}},
        {"two StageUnlocks remove each lock once", {{"S3NCB", 1}, {"S5NCB", 1}}, 2, {"S5Lock"}},
    };
    for (const Case& c : cases) {
        StageSelect cfg;
        cfg.unlockers = c.unlockers;
        UnlockRig r(cfg);
        // Stored before the scene opens, because the badges are looked up as a visit begins.
        for (const auto& [key, value] : c.stored) r.rig.prefs().setInt(key, value);
        Capture cap;
        r.open();
        EXPECT_EQ(r.locks(), c.left) << c.what;
        EXPECT_TRUE(cap.log().empty()) << c.what;
        // Leaving and coming back builds all three overlays again, so the second check shows that
        // the rule is applied anew.
        r.open("LevelSelect");
        r.open();
        EXPECT_EQ(r.locks(), c.left) << c.what << ", on the next visit";
    }
}

TEST(StageUnlock, TheLastLookupIsKept) {
    UnlockRig r;
    r.rig.prefs().setInt("S3NCB", 1);
    r.rig.prefs().setInt("S5NCB", 2);
    r.open();
    // S3NCB removes S4Lock along with its own StageUnlock, so the component found here is the one
    // on "Unlocker0".
    const StageUnlock& u = *r.rig.objects().findFirst<StageUnlock>();
    EXPECT_EQ(u.clearNum, 2) << "S5NCB, read last";
    EXPECT_FALSE(u.Lock) << "S6Lock, removed at the end of that frame";
}

TEST(StageUnlock, TheRewardButtonAsksForTheVideoThenSendsRewardAdsWhateverItsOutcome) {
    struct Case {
        VideoOutcome outcome;
        bool overlayGone;
    };
    for (const Case c : {Case{VideoOutcome::Finished, true}, Case{VideoOutcome::Skipped, false},
                         Case{VideoOutcome::Failed, false}, Case{VideoOutcome::None, false}}) {
        CallRecorder rec;
        UnlockRig r;
        r.open();
        // Drops whatever opening the scene recorded, so the two calls counted below come from the
        // click.
        rec.clear();
        r.reward();
        using K = RecordedCall::Kind;
        ASSERT_EQ(rec.calls().size(), 2u);
        EXPECT_EQ(rec.calls()[0].kind, K::ShowRewardedVideo);
        EXPECT_EQ(rec.calls()[0].index, 0);
        EXPECT_TRUE(rec.calls()[0].hasOnFinished);
        // The request carries an action for a finished video and none for the other outcomes,
        // which is why skipping or failing leaves the overlay in place.
        EXPECT_FALSE(rec.calls()[0].hasOnSkipped || rec.calls()[0].hasOnFailed);
        EXPECT_EQ(rec.calls()[1].kind, K::TrackEvent);
        EXPECT_EQ(rec.calls()[1].eventName, "RewardAds");
        EXPECT_TRUE(rec.calls()[1].parameters.empty());

        // The outcome arrives after both calls were checked, so the RewardAds event is shown to be
        // independent of it.
        rec.deliver(c.outcome);
        r.rig.frames(1);
        EXPECT_EQ(r.locks(), c.overlayGone ? Locks({"S5Lock", "S6Lock"}) : Locks({"S4Lock", "S5Lock", "S6Lock"}));
        r.open("LevelSelect");
        r.open();
        EXPECT_EQ(r.locks(), Locks({"S4Lock", "S5Lock", "S6Lock"})) << "the video unlock lasts one visit";
    }
}

TEST(StageUnlock, AFinishedVideoActionReachesOnlyItsOwnOverlayOnItsOwnVisit) {
    struct Case {
        const char* what;
        std::function<void(UnlockRig&, CallRecorder&)> between;   // after the request, before it finishes
        StageSelect cfg;
        Locks left;
        bool nothingRemoved;   // the scene shown at the end loses no object to the action
    };
    const Case cases[] = {
        {"another scene with an object of that name",
         [](UnlockRig& r, CallRecorder&) { r.open("LevelSelect"); }, {}, {"S4Lock"}, true},
        {"the same scene loaded again",
         [](UnlockRig& r, CallRecorder&) { r.open("LevelSelect"); r.open(); }, {}, {"S4Lock", "S5Lock", "S6Lock"}, true},
        {"a later video removed the overlay first",
         [](UnlockRig& r, CallRecorder& rec) {
             // This outcome answers the second request at once, while the first still waits for
             // deliver(). When the first one finishes, its overlay is already gone.
             rec.setVideoOutcome(VideoOutcome::Finished);
             r.reward();
             r.rig.frames(2);
         },
         {}, {"S5Lock", "S6Lock"}, true},
        {"an overlay kept across the load",
         [](UnlockRig& r, CallRecorder&) { r.open("LevelSelect"); }, StageSelect{1, true, true}, {"S4Lock"}, true},
    };
    for (const Case& c : cases) {
        CallRecorder rec;
        UnlockRig r(c.cfg);
        r.open();
        r.reward();   // waits for deliver()
        c.between(r, rec);
        // Counted after the step in between, so objects removed or built by that step do not blur
        // what the late action does.
        const auto before = r.rig.objects().objects().size();
        rec.deliver(VideoOutcome::Finished);
        r.rig.frames(2);
        EXPECT_EQ(r.locks(), c.left) << c.what;
        if (c.nothingRemoved) {
            // Names alone would miss a removal when the kept overlay and LevelSelect's own object
            // are both called "S4Lock". The object count would drop by one.
            EXPECT_EQ(r.rig.objects().objects().size(), before) << c.what;
        }
        EXPECT_EQ(rec.pendingVideos(), 0u);
    }
}

TEST(StageUnlock, AWatchedVideoThatOpensAStageSoundsTheUnlock) {
    CallRecorder rec;
    UnlockRig r;
    r.open();
    // Set before the click, so the video finishes without a deliver() call.
    rec.setVideoOutcome(VideoOutcome::Finished);
    r.reward();
    r.rig.frames(2);
    EXPECT_EQ(r.locks(), (Locks{"S5Lock", "S6Lock"}));
    Object* sounds = r.rig.any("UiSounds");
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->get<UiSounds>()->lastPlayed(), "sfx/unlock.wav");
}
