// The tutorial's script through real frames: its six entries, its two prompts and its end at 22 s,
// with a stand-in "NewAge1" to leave for.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/store/prefs_store.h"
#include "stage/chart_tables.h"
#include "stage/tutorial.h"
#include "stage_scenes.h"

namespace {

// What one run of the scene showed. An optional left unset means the thing was not seen by the end
// of the run, which some tests expect. The real seconds are frame numbers over 60, so they go on
// counting through a pause.
struct TutorialRun {
    std::vector<SpawnLine> spawns;
    std::vector<double> spawnTime;             // trace t of each spawn
    std::optional<double> swipeShown, nextShown, swipeHiddenAgain, left;   // real seconds
    std::vector<std::string> log;
    bool swipeStartedHidden = false, nextStartedHidden = false;
};

// The variations the tests need. The defaults give a plain run: everything linked, the song scene
// registered, and a negative pauseAt, which means no pause. 30 seconds leaves room for the end at
// 22 s even when a 3 s pause moves it to 25 s.
struct TutorialSetup {
    float timeOut = 1;
    bool links = true;
    bool cube = true;
    bool songScene = true;            // register the stand-in "NewAge1"
    double pauseAt = -1;              // real seconds; a stretch at time scale 0
    double pauseFor = 0;
    double seconds = 30;
    const char* objectName = "Script";
};

// Builds the scene, runs it frame by frame while noting when the prompts and the scene change,
// then reads the spawns and the log from the capture. The capture starts before the scene does, so
// the first lines are in it.
TutorialRun runTutorial(const TutorialSetup& setup) {
    TestEngine t;
    Capture capture;
    t.scene("Tutorial", [&](Scene& s) {
        Object& swipe = s.createObject("Swipe");   // active as built: the tutorial hides them
        Object& next = s.createObject("Next");
        Tutorial& tut = s.createObject(setup.objectName).add<Tutorial>();
        if (setup.cube) tut.MusicCube = inertCube();
        tut.Flame = inertFlame();
        if (setup.links) {
            tut.Swipe = swipe.ref();
            tut.Next = next.ref();
        }
        tut.timeOut = setup.timeOut;
    });
    if (setup.songScene) t.scene("NewAge1", [](Scene& s) { s.createObject("Song"); });
    t.start("Tutorial");

    TutorialRun r;
    // Hidden objects are not found by name: keep the objects themselves while the scene lasts.
    Object* swipeObj = t.engine.scene().objects()[0].get();
    // Found by position: the builder creates Swipe first and Next second, so another object
    // created ahead of them would shift both indices.
    Object* nextObj = t.engine.scene().objects()[1].get();
    r.swipeStartedHidden = !swipeObj->activeSelf();
    r.nextStartedHidden = !nextObj->activeSelf();

    const int frames = static_cast<int>(std::ceil(setup.seconds * 60));
    bool paused = false;
    for (int f = 1; f <= frames; ++f) {
        const double now = f / 60.0;
        // With pauseAt 5 and pauseFor 3, frames 301 to 480 run at scale 0, which is 180 frames or
        // exactly 3 s; frame 481 sets the scale back to 1. The flag keeps each change to a single
        // call.
        if (setup.pauseAt >= 0 && !paused && now > setup.pauseAt && now <= setup.pauseAt + setup.pauseFor) {
            t.engine.setTimeScale(0);
            paused = true;
        } else if (paused && now > setup.pauseAt + setup.pauseFor) {
            t.engine.setTimeScale(1);
            paused = false;
        }
        t.engine.runFrame(1);
        // Once the scene has changed, the two object pointers must not be read any more, so the
        // rest of the loop body is skipped. Only the first such frame is kept as the time of
        // leaving.
        if (t.engine.sceneName() != "Tutorial") {
            if (!r.left) r.left = now;
            continue;
        }
        if (!r.swipeShown && swipeObj->activeSelf()) r.swipeShown = now;
        if (!r.nextShown && nextObj->activeSelf()) r.nextShown = now;
        // Hiding counts only after a showing, so the hidden state the prompt starts in is not
        // mistaken for it.
        if (r.swipeShown && !r.swipeHiddenAgain && !swipeObj->activeSelf()) r.swipeHiddenAgain = now;
    }
    t.engine.setTimeScale(1);   // the scale is global: leave it as the next test expects
    r.spawns = spawnLines(capture);
    for (const std::string& l : capture.events("spawn")) r.spawnTime.push_back(std::stod(traceValue(l, "t")));
    const std::vector<std::string> scenes = capture.events("scene");
    if (!scenes.empty()) {
        EXPECT_EQ(traceValue(scenes.back(), "name"), r.left ? "NewAge1" : "Tutorial");
    }
    // Copied, because the capture ends when this function returns.
    r.log = capture.log();
    return r;
}

const float kLanes3[] = {-0.33333f, 0.0f, 0.33333f};
const float kRows3[] = {15.33333f, 15.0f, 14.66666f};
// About 0.037 s: 0.02 for the step and 0.0167 for the frame.
constexpr double kWithinAStep = 0.02 + 1.0 / 60 + 1e-6;   // a step, plus the frame it lands in

// Checks that exactly the first `entries` chart entries were spawned, each in place and on time.
// Entries count from 1, so entry 3 is looked up at entryTimes[2]; times past `entries` are not
// read. The count loop stops at the first later entry and so relies on the expected list being in
// entry order.
void expectEntriesAt(const TutorialRun& r, const std::vector<double>& entryTimes, std::size_t entries) {
    const std::vector<ExpectedSpawn> expected = expectedSpawns(chart(ChartId::Tutorial), SpawnKinds::CubesThenFlames,
                                                               kLanes3, kRows3);
    std::size_t count = 0;
    while (count < expected.size() && expected[count].entry <= static_cast<int>(entries)) ++count;
    // The loop below indexes r.spawns up to count, so a wrong number has to stop here. It ends
    // this helper only; the calling test goes on.
    ASSERT_EQ(r.spawns.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("spawn " + std::to_string(i + 1));
        EXPECT_EQ(r.spawns[i].prefab + r.spawns[i].x + r.spawns[i].y + r.spawns[i].z,
                  expected[i].prefab + expected[i].x + expected[i].y + expected[i].z);
        EXPECT_NEAR(r.spawnTime[i], entryTimes[static_cast<std::size_t>(expected[i].entry - 1)], kWithinAStep);
    }
}

TEST(Tutorial, PlaysItsChartShowsItsPromptsAndLeavesAt22Seconds) {
    const TutorialRun r = runTutorial({});
    EXPECT_TRUE(r.swipeStartedHidden);
    EXPECT_TRUE(r.nextStartedHidden);
    // With timeOut 1 the entries come 3 s apart from 1 s on: entry n at (3n - 2) times timeOut, so
    // entry 6 at 16 s. Next follows at 19 times timeOut.
    expectEntriesAt(r, {1, 4, 7, 10, 13, 16}, 6);
    ASSERT_TRUE(r.swipeShown);
    EXPECT_NEAR(*r.swipeShown, 1.0, kWithinAStep);
    ASSERT_TRUE(r.nextShown);
    EXPECT_NEAR(*r.nextShown, 19.0, kWithinAStep);
    ASSERT_TRUE(r.swipeHiddenAgain);
    // Exact equality is right here: both times come from the same frame's `now` if Swipe is hidden
    // in the frame that shows Next.
    EXPECT_DOUBLE_EQ(*r.swipeHiddenAgain, *r.nextShown);
    ASSERT_TRUE(r.left);
    EXPECT_NEAR(*r.left, 22.0, kWithinAStep);
    // The tolerance above would also accept leaving a little early; this does not.
    EXPECT_GE(*r.left, 22.0);
}

TEST(Tutorial, AStretchAtTimeScaleZeroDelaysEverythingByItsLength) {
    TutorialSetup setup;
    setup.pauseAt = 5;
    setup.pauseFor = 3;
    const TutorialRun r = runTutorial(setup);
    // Entries 1 and 2 are over before the pause at 5 s; entry 3 moves from 7 s to 10 s and the
    // others shift by the same 3 s. The trace's t therefore has to run on while the scale is 0.
    expectEntriesAt(r, {1, 4, 10, 13, 16, 19}, 6);
    ASSERT_TRUE(r.nextShown);
    EXPECT_NEAR(*r.nextShown, 22.0, kWithinAStep);
    ASSERT_TRUE(r.left);
    EXPECT_NEAR(*r.left, 25.0, kWithinAStep);
}

TEST(Tutorial, TheEndDoesNotWaitForTheChart) {
    // timeOut 1.5: entry 6 would be due at 24 s and Next at 28.5 s, both after the end at 22 s.
    TutorialSetup setup;
    setup.timeOut = 1.5f;
    const TutorialRun r = runTutorial(setup);
    // Entries are 4.5 s apart here. The fifth, at 19.5 s, is the last before the end, so the sixth
    // time is listed but not compared.
    expectEntriesAt(r, {1.5, 6, 10.5, 15, 19.5, 24}, 5);
    EXPECT_FALSE(r.nextShown);
    ASSERT_TRUE(r.left);
    EXPECT_NEAR(*r.left, 22.0, kWithinAStep);
}

TEST(Tutorial, AMissingSongSceneIsAskedForOnceNotAtEveryStep) {
    TutorialSetup setup;
    setup.songScene = false;
    setup.seconds = 26;   // four seconds, 200 steps, past the end
    const TutorialRun r = runTutorial(setup);
    int loadErrors = 0;
    for (const std::string& l : r.log)
        if (l.find("cannot load \"NewAge1\"") != std::string::npos) ++loadErrors;
    EXPECT_EQ(loadErrors, 1);
    // The scene stays the tutorial, and runTutorial checks that the last scene line in the trace
    // agrees.
    EXPECT_FALSE(r.left);
    expectEntriesAt(r, {1, 4, 7, 10, 13, 16}, 6);
}

TEST(Tutorial, UnsetLinksDoNothingAndAnUnsetTemplateIsReportedOnce) {
    TutorialSetup setup;
    setup.links = false;
    setup.cube = false;
    // A name of its own, so that the error line can be matched to this object below.
    setup.objectName = "TutorialWithoutLinks";
    const TutorialRun r = runTutorial(setup);
    // Nothing linked, so nothing is hidden or shown: both stay as the scene built them.
    EXPECT_FALSE(r.swipeStartedHidden);
    EXPECT_FALSE(r.nextStartedHidden);
    // Swipe is active from the first frame, so swipeShown is set at once and any later hiding
    // would be recorded.
    EXPECT_FALSE(r.swipeHiddenAgain);
    int spawnErrors = 0;
    for (const std::string& l : r.log)
        if (l.rfind("spawn:", 0) == 0 && l.find("TutorialWithoutLinks") != std::string::npos &&
            l.find("MusicCube") != std::string::npos)
            ++spawnErrors;
    EXPECT_EQ(spawnErrors, 1);
    std::size_t flames = 0;
    for (const SpawnLine& s : r.spawns) flames += s.prefab == "Flame";
    // Nothing but flames was spawned, and one for each cell of the chart: the unset cube does not
    // hold back the flames.
    EXPECT_EQ(flames, r.spawns.size());
    EXPECT_EQ(flames, chart(ChartId::Tutorial).cellCount());
    ASSERT_TRUE(r.left);
    EXPECT_NEAR(*r.left, 22.0, kWithinAStep);
}

// Runs on an in-memory store and looks for writes still pending after the tutorial has ended.
TEST(Tutorial, WritesNoPreferencesKey) {
    TestEngine t;
    t.engine.setPrefs(PrefsStore::openInMemory());
    t.scene("Tutorial", [](Scene& s) {
        Tutorial& tut = s.createObject("Script").add<Tutorial>();
        tut.MusicCube = inertCube();
        tut.Flame = inertFlame();
        tut.timeOut = 1;
    });
    t.scene("NewAge1", [](Scene&) {});
    t.start("Tutorial");
    // 23 s, one more than the script takes, so the change of scene falls within the run. The scene
    // name is checked first, as an empty store would prove little if the script had not finished.
    t.frames(60 * 23);
    EXPECT_EQ(t.engine.sceneName(), "NewAge1");
    EXPECT_EQ(t.engine.prefs()->pendingCount(), 0u);
}

}  // namespace
