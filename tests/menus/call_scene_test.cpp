// The menus' scene changes through real frames: the menu buttons, retry and next on the result screen,
// the title's start button with its event, and the first-launch flag.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "menus/banner.h"
#include "menus/button_binding.h"
#include "menus/call_scene.h"
#include "menus/first_start.h"
#include "menus/read_scene.h"
#include "menu_rig.h"
#include "orvo/call_recorder.h"
#include "support/scratch_dir.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// Clicks menu buttons in small scenes of a MenuRig and steps frames until the load that a click
// asked for has happened. What a click chose is read from the scene name and from the static
// ButtonController::ButtonName, which outlives a scene, so the tests put a known value there
// before clicking. A song's name reaches the result screen through ReadScene, so a song has to run
// before Result is loaded. MenuRig clears these statics, which is why each case builds its own
// rig. The last test swaps in a store file to compare two launches.
struct ControllerCase {
    const char* objectName;
    void (ButtonController::*handler)();
    const char* scene;
    const char* buttonName;   // ButtonController::ButtonName afterwards ("Stage5" before)
};

}  // namespace

TEST(SceneFlow, MenuButtonsLoadTheirScenesAndAStageButtonStoresItsOwnName) {
    const ControllerCase cases[] = {
        {"ExitButton", &ButtonController::OnExitButtonClicked, "MusicSelect", "Stage5"},
        {"TutorialButton", &ButtonController::OnTutorialButtonClicked, "Tutorial", "Stage5"},
        {"SkipButton", &ButtonController::OnSkipButtonClicked, "NewAge1", "Stage5"},
        {"Stage3", &ButtonController::OnStageButtonClicked, "LevelSelect", "Stage3"},
        {"Stage9", &ButtonController::OnStageButtonClicked, "LevelSelect", "Stage9"},
        // Any name at all is stored; the difficulty select then finds no row for it.
        {"BonusStage", &ButtonController::OnStageButtonClicked, "LevelSelect", "BonusStage"},
        {"stage1", &ButtonController::OnStageButtonClicked, "LevelSelect", "stage1"},
    };
    // The controller sits on the button's own object, so the object name in a case is also the
    // name that a stage button can store.
    for (const ControllerCase& c : cases) {
        MenuRig rig;
        rig.scene("Menu", [&c](Scene& s) {
            Object& ui = canvas(s);
            Button& b = button(s, ui, c.objectName);
            bindClick(b, b.object().add<ButtonController>(), c.handler);
        });
        rig.start("Menu");
        // Set after the rig is built, because its constructor clears the name. No stage case uses
        // Stage5, so a kept name and a stored one cannot be confused.
        ButtonController::ButtonName = "Stage5";
        rig.frames(1);
        rig.any(c.objectName)->get<Button>()->click();
        EXPECT_EQ(rig.sceneName(), "Menu") << "a load waits for the end of the frame";
        rig.frames(1);
        EXPECT_EQ(rig.sceneName(), c.scene) << c.objectName;
        EXPECT_EQ(ButtonController::ButtonName, c.buttonName) << c.objectName;
    }
}

namespace {

// "Result" with retry and next buttons; the song scenes record their name through ReadScene.
struct ResultRig {
    MenuRig rig;
    ResultRig() {
        // Both difficulties of a stage get a reader in place of the empty scene that MenuRig
        // registered. A stage without one of them has an empty name there, and no scene is made
        // for it.
        for (const StageRow& row : stageRows())
            for (std::string_view song : {row.easyScene, row.normalScene})
                if (!song.empty()) rig.scene(std::string(song), [](Scene& s) { s.createObject("Reader").add<ReadScene>(); });
        rig.scene("Result", [](Scene& s) {
            Object& ui = canvas(s);
            CallScene& call = s.createObject("CallScene").add<CallScene>();
            bindClick(button(s, ui, "RetryButton", {300, 300}), call, &CallScene::OnRetryButtonClicked);
            bindClick(button(s, ui, "NextButton", {780, 300}), call, &CallScene::OnNextButtonClicked);
        });
    }
    // Plays `song` for a frame, then opens the result screen, as the stage music would.
    void playThenResult(const std::string& song) {
        rig.start(song);
        rig.frames(1);
        // The load is carried out at the end of a frame, so Result is current only after the frame
        // that follows.
        Engine::current()->loadScene("Result");
        rig.frames(1);
    }
    // Includes the frame that completes a load, so callers can check the scene name right away.
    // The button must exist in the current scene, since any() gives nullptr for an unknown name.
    void click(const char* name) {
        rig.any(name)->get<Button>()->click();
        rig.frames(1);
    }
};

}  // namespace

// The final digit of a song scene tells the difficulty, 1 for Easy and 2 for Normal, and next
// stays within it. From RiseToTheChallenge2 it goes to TryToFly2 and Stage6, where the Normal list
// ends, while the Easy list runs on to GoWhen1 and Stage9.
TEST(SceneFlow, NextLoadsTheSuccessorOfTheSameDifficultyAndSetsItsButtonName) {
    struct Case {
        const char* played;
        const char* next;         // nullptr: nothing happens
        const char* buttonName;
    };
    const Case cases[] = {
        {"NewAge1", "Concord1", "Stage2"},
        {"NewAge2", "Concord2", "Stage2"},
        {"EffectiveBreakThrough1", "ReLoad1", "Stage8"},
        {"ReLoad1", "GoWhen1", "Stage9"},
        {"RiseToTheChallenge2", "TryToFly2", "Stage6"},
        {"GoWhen1", nullptr, "Kept"},     // the end of the Easy list
        {"TryToFly2", nullptr, "Kept"},   // the end of the Normal list
    };
    for (const Case& c : cases) {
        ResultRig r;
        r.playThenResult(c.played);
        ASSERT_EQ(r.rig.sceneName(), "Result");
        EXPECT_EQ(r.rig.objects().findFirst<CallScene>()->SceneName, c.played);
        ButtonController::ButtonName = "Kept";
        // Started only once Result is open, so the scene events counted below belong to the click:
        // one for a direct load, none at the end of a list.
        Capture cap;
        r.click("NextButton");
        EXPECT_EQ(r.rig.sceneName(), c.next ? c.next : "Result") << c.played;
        EXPECT_EQ(ButtonController::ButtonName, c.buttonName) << c.played;
        // Straight to the song: the difficulty select is never built on the way.
        EXPECT_EQ(cap.events("scene").size(), c.next ? 1u : 0u) << c.played;
    }
}

TEST(SceneFlow, RetryReloadsThePlayedSongAlsoAtTheEndOfEitherList) {
    // GoWhen1 and TryToFly2 have no successor, so they show that retry does not depend on one.
    for (const char* played : {"NewAge1", "GoWhen1", "TryToFly2", "Shutter2"}) {
        ResultRig r;
        r.playThenResult(played);
        ButtonController::ButtonName = "Kept";
        r.click("RetryButton");
        EXPECT_EQ(r.rig.sceneName(), played);
        EXPECT_EQ(ButtonController::ButtonName, "Kept") << "retry leaves the chosen stage alone";
    }
}

// The buttons treat an empty song name differently: next finds no successor and stays silent,
// while retry asks for the empty name and gets a refusal in the log.
TEST(SceneFlow, AResultScreenOpenedWithoutASongHasNothingToRetryOrFollow) {
    ResultRig r;
    r.rig.start("Result");   // as with --scene Result: no song recorded its name
    EXPECT_EQ(r.rig.objects().findFirst<CallScene>()->SceneName, "");
    Capture cap;
    r.click("NextButton");
    EXPECT_EQ(r.rig.sceneName(), "Result");
    // Checked before retry is pressed, so the single log line expected later can only come from
    // retry.
    EXPECT_TRUE(cap.log().empty());
    r.click("RetryButton");
    EXPECT_EQ(r.rig.sceneName(), "Result");
    ASSERT_EQ(cap.log().size(), 1u);
    EXPECT_NE(cap.log()[0].find("cannot load \"\""), std::string::npos) << cap.log()[0];
}

TEST(SceneFlow, TheTitleStartButtonSendsGameStartThenTheControllerLoads) {
    struct Case {
        bool withController;
        const char* scene;
    };
    for (const Case c : {Case{true, "MusicSelect"}, Case{false, "Title"}}) {
        // Must exist before the scene starts, because the banner call comes on creation, ahead of
        // the first frame.
        Orvo::CallRecorder rec;
        MenuRig rig;
        rig.scene("Title", [&c](Scene& s) {
            Object& ui = canvas(s);
            Button& start = button(s, ui, "StartButton");
            bindClick(start, s.createObject("Banner").add<Banner>(), &Banner::OnStartButtonClicked);
            // This adds a second handler to the same button, so one click both sends the event and
            // loads. Without it the event is still sent but the title stays.
            if (c.withController)
                bindClick(start, start.object().add<ButtonController>(), &ButtonController::OnExitButtonClicked);
        });
        rig.start("Title");
        using K = Orvo::RecordedCall::Kind;
        ASSERT_EQ(rec.calls().size(), 1u);
        EXPECT_EQ(rec.calls()[0].kind, K::ShowBanner) << "the banner is shown on creation";
        rig.frames(1);
        rig.any("StartButton")->get<Button>()->click();
        rig.frames(1);
        ASSERT_EQ(rec.calls(K::TrackEvent).size(), 1u);
        EXPECT_EQ(rec.calls(K::TrackEvent)[0].eventName, "GameStart");
        EXPECT_TRUE(rec.calls(K::TrackEvent)[0].parameters.empty());
        EXPECT_EQ(rig.sceneName(), c.scene);
    }
}

namespace {

// Joins seconds and nanoseconds so that two writes within one second can still differ: 2 s and 5
// ns give 2000000005. The seconds are widened to 64 bits before multiplying. A failed stat, as for
// a file that does not exist, gives -1.
std::int64_t modifiedNanoseconds(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int countLines(const std::vector<std::string>& log, const std::string& line) {
    int n = 0;
    for (const auto& l : log) n += l == line;
    return n;
}

}  // namespace

TEST(SceneFlow, TheFirstLaunchFlagLogsOnceAndLaterFramesWriteNoFile) {
    const fs::path dir = test_support::scratchDir("menus_first_start") / "data";   // made by the store
    const fs::path file = dir / prefsFileName;
    const std::string a = "\xE3\x81\x82";   // "あ", byte for byte
    // One call stands for one launch: the rig and its store go away on return, so only the file
    // carries the flag to the next call.
    auto run = [&](int frames, std::vector<std::string>& log, std::vector<std::int64_t>* stamps) {
        MenuRig rig;
        rig.te.engine.setPrefs(PrefsStore::open(file));
        rig.scene("Title", [](Scene& s) { s.createObject("FirstStart").add<FirstStart>(); });
        Capture cap;
        rig.start("Title");
        // Compared before the first frame, so the flag must have been read on creation: 0 from a
        // new file, 1 on the second launch.
        EXPECT_EQ(rig.objects().findFirst<FirstStart>()->FirstBool, rig.prefs().getInt("FirstBool", 0));
        for (int i = 0; i < frames; ++i) {
            rig.frames(1);
            EXPECT_EQ(rig.prefs().pendingCount(), 0u) << "every frame saves what it wrote";
            if (stamps) stamps->push_back(modifiedNanoseconds(file));
        }
        EXPECT_EQ(rig.prefs().getInt("FirstBool", 0), 1);
        log = cap.log();
    };
    std::vector<std::string> first, second;
    std::vector<std::int64_t> stamps;
    run(20, first, &stamps);
    EXPECT_EQ(countLines(first, a), 1);
    EXPECT_EQ(first.size(), 1u);
    // The first stamp is taken after frame 1, which writes the flag, so frames 2 to 20 are held
    // against it.
    for (std::size_t i = 1; i < stamps.size(); ++i)
        EXPECT_EQ(stamps[i], stamps[0]) << "frame " << i + 1 << " rewrote the store";
    run(3, second, nullptr);
    EXPECT_EQ(countLines(second, a), 0) << "the flag outlives the process";
}
