// The pause and its resume countdown through real frames: what freezes, the digits and their times,
// the presses that must do nothing, leaving a paused song, and the swipe after a resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/button_controller.h"
#include "menus/count_down.h"
#include "song_rig.h"
#include "stage/tutorial.h"

using namespace menus_test;

namespace {

// Pauses and resumes a song by taps or direct handler calls and checks the outcome frame by frame.
// One call of the handler freezes game time, the next starts a countdown of three digits in real
// time, and the end of that countdown sets the time scale back to 1. The captured trace is reduced
// to Stamps so that a whole sequence can be compared together with its frames. The time scale
// belongs to the engine and not to a scene, so leaving a paused song has to restore it as well.
struct Stamp {
    std::string what;
    long long frame;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

// gtest finds this operator by the argument's type, so a failed comparison prints entries like
// scale0@91 instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Stamp& s) { return os << s.what << "@" << s.frame; }

// The pause's trace: time scale changes and countdown digits, with their frames.
std::vector<Stamp> pauseTrace(const Capture& cap) {
    std::vector<Stamp> out;
    // Other events are dropped and the trace order is kept. The value is joined to its kind,
    // giving "scale0" or "text3".
    for (const auto& line : cap.trace()) {
        const std::string frame = traceValue(line, "frame");
        if (line.find(" ev=timescale") != std::string::npos) out.push_back({"scale" + traceValue(line, "value"), std::stoll(frame)});
        if (line.find(" ev=countdown") != std::string::npos) out.push_back({"text" + traceValue(line, "text"), std::stoll(frame)});
    }
    return out;
}

// Converted to the signed type of Stamp::frame, so that sums such as resumed + 60 compare directly
// with traced frames.
long long frameNow(SongRig& r) { return static_cast<long long>(r.engine().sceneFrames()); }

}  // namespace

TEST(PauseManager, PausingFreezesGameTimeAndTheCountdownResumesThreeRealSecondsLater) {
    SongRig r;
    Capture cap;
    r.rig.start("NewAge1");
    EXPECT_FALSE(r.rig.shown("PausePanel"));
    EXPECT_FALSE(r.rig.shown("CountText"));
    r.rig.frames(90);   // cubes on their way, the song playing

    r.tap(kPauseAt);
    // The tap has already run its frame, so this is the frame in which the time scale went to 0.
    const long long paused = frameNow(r);
    EXPECT_TRUE(r.pause().Stop);
    EXPECT_TRUE(r.rig.shown("PausePanel"));
    EXPECT_TRUE(r.rig.shown("PauseButton")) << "the pause button stays while paused";
    EXPECT_FALSE(r.swipe()->enabled());
    EXPECT_EQ(r.pause().count, 3.5f);
    // The fixed steps, the music clock and the song's sample are noted at the pause. Each must be
    // unchanged after 100 paused frames.
    const auto steps = r.engine().sceneSteps();
    const float clock = r.bgm().timeElapsed;
    AudioSource& source = *r.bgm().audioSource;
    const auto heard = source.oneShotPositions();
    ASSERT_EQ(heard.size(), 1u);
    r.rig.frames(100);
    EXPECT_EQ(r.engine().sceneSteps(), steps) << "no fixed step runs while paused";
    EXPECT_EQ(r.bgm().timeElapsed, clock);
    EXPECT_EQ(source.oneShotPositions(), heard) << "the song holds its sample";

    r.tap(kResumeAt);
    const long long resumed = frameNow(r);
    EXPECT_FALSE(r.rig.shown("PausePanel"));
    EXPECT_FALSE(r.rig.shown("PauseButton"));
    EXPECT_TRUE(r.rig.shown("CountText"));
    EXPECT_EQ(r.rig.text("CountText"), "3");
    // The resume tap's frame counts as frame 0 of the countdown, so 59 frames later the first
    // digit has one frame left.
    r.rig.frames(59);
    EXPECT_EQ(r.rig.text("CountText"), "3");
    r.rig.frames(1);
    EXPECT_EQ(r.rig.text("CountText"), "2");
    r.rig.frames(60);
    EXPECT_EQ(r.rig.text("CountText"), "1");
    // This reaches frame 179 of the countdown, 60 + 60 + 59, the last one that is still frozen.
    r.rig.frames(59);
    EXPECT_TRUE(r.pause().Stop);
    EXPECT_EQ(r.engine().sceneSteps(), steps) << "still frozen through the countdown";
    r.rig.frames(1);   // resume + 180 frames: play resumes from the next frame
    EXPECT_FALSE(r.pause().Stop);
    EXPECT_TRUE(r.swipe()->enabled());
    EXPECT_TRUE(r.rig.shown("PauseButton"));
    EXPECT_FALSE(r.rig.shown("PausePanel"));
    EXPECT_TRUE(r.rig.shown("CountText")) << "the display goes in the first frame game time runs";
    EXPECT_EQ(r.bgm().timeElapsed, clock);
    r.rig.frames(1);
    EXPECT_FALSE(r.rig.shown("CountText"));
    EXPECT_GT(r.bgm().timeElapsed, clock);
    r.rig.frames(1);   // 50 steps a second at 60 frames: the first frame may hold none
    EXPECT_GT(r.engine().sceneSteps(), steps);

    // At 60 frames a second each digit lasts 60 frames, so the scale returns 180 frames after the
    // resume.
    const std::vector<Stamp> expected = {{"scale0", paused}, {"text3", resumed}, {"text2", resumed + 60},
                                         {"text1", resumed + 120}, {"scale1", resumed + 180}};
    EXPECT_EQ(pauseTrace(cap), expected);
}

TEST(PauseManager, PressesDuringTheCountdownAreIgnored) {
    SongRig r;
    Capture cap;
    r.rig.start("NewAge1");
    r.rig.frames(10);
    r.tap(kPauseAt);
    r.tap(kResumeAt);
    const long long resumed = frameNow(r);
    // Any control bound to the handler: here straight calls, as the button and the panel are hidden.
    long long at = resumed;
    // The presses fall just after the resume, within a digit, on the change to 2, and one frame
    // before both the change to 1 and the end.
    for (long long press : {resumed + 1, resumed + 30, resumed + 60, resumed + 119, resumed + 179}) {
        // Since at holds the frame reached so far, the difference is what is left to run: 1, 29,
        // 30, 59 and 60 frames.
        r.rig.frames(static_cast<int>(press - at));
        at = press;
        EXPECT_TRUE(r.pause().countingDown());
        r.pause().OnPauseButtonClicked();
    }
    r.rig.frames(200);
    EXPECT_FALSE(r.pause().Stop);
    // A later pause is not ended by a second chain of the earlier countdown.
    r.tap(kPauseAt);
    const long long pausedAgain = frameNow(r);
    // More than twice the 180 frames of a countdown, so a leftover chain would have lifted this
    // pause by now.
    r.rig.frames(400);
    EXPECT_TRUE(r.pause().Stop);
    EXPECT_EQ(r.engine().timeScale(), 0.0f);
    // The pause is stamped one frame before the resume, as the two taps came back to back with one
    // frame each.
    const std::vector<Stamp> expected = {{"scale0", resumed - 1}, {"text3", resumed}, {"text2", resumed + 60},
                                         {"text1", resumed + 120}, {"scale1", resumed + 180}, {"scale0", pausedAgain}};
    EXPECT_EQ(pauseTrace(cap), expected);
}

TEST(PauseManager, EachMissingPieceSkipsOnlyItsOwnStep) {
    struct Case {
        const char* what;
        SongSettings cfg;
    };
    // Starts from the default settings, so that each case differs from a full song scene in one
    // thing only.
    auto without = [](auto change) {
        SongSettings s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"no object named Canvas", without([](SongSettings& s) { s.canvasObject = false; })},
        {"no LineRend1 on it", without([](SongSettings& s) { s.swipe = false; })},
        {"no CountDown", without([](SongSettings& s) { s.countDown = false; })},
        {"no links at all", without([](SongSettings& s) { s.links = false; })},
    };
    for (const Case& c : cases) {
        SongRig r(c.cfg);
        Capture cap;
        r.rig.start("NewAge1");
        r.rig.frames(5);
        // Called directly instead of tapped, so the press reaches the handler whatever the case
        // leaves out.
        r.pause().OnPauseButtonClicked();
        r.rig.frames(1);
        EXPECT_TRUE(r.pause().Stop) << c.what;
        EXPECT_EQ(r.engine().timeScale(), 0.0f) << c.what;
        r.pause().OnPauseButtonClicked();
        r.rig.frames(181);
        EXPECT_FALSE(r.pause().Stop) << c.what;
        EXPECT_EQ(r.engine().timeScale(), 1.0f) << c.what;
        // The digits are traced whether or not there is a text to show them, so all three are
        // expected in every case.
        EXPECT_EQ(cap.events("countdown").size(), 3u) << c.what;
        // Null in the case that builds no LineRend1, which leaves nothing to check.
        if (LineRend1* swipe = r.swipe()) {
            EXPECT_TRUE(swipe->enabled()) << c.what;
        }
        // The text keeps its last digit, 1, after the countdown is over. Without links no digit
        // reaches it and it stays empty.
        EXPECT_EQ(r.rig.text("CountText"), c.cfg.links ? "1" : "") << c.what;
        EXPECT_TRUE(cap.log().empty()) << c.what;
    }
}

TEST(PauseManager, ASongSceneAlwaysStartsUnfrozenWithThePanelHidden) {
    SongRig r;
    r.rig.start("NewAge1");
    r.rig.frames(3);
    r.tap(kPauseAt);
    Engine::current()->loadScene("NewAge1");   // a retry while paused
    r.rig.frames(1);
    // A new scene brings a new pause object, but the engine's time scale would stay at 0 if
    // nothing reset it.
    EXPECT_EQ(r.engine().timeScale(), 1.0f);
    EXPECT_FALSE(r.pause().Stop);
    EXPECT_FALSE(r.rig.shown("PausePanel"));
}

namespace {

// A menu whose only clock is a game-time wait, and the tutorial with its chart and 22-second end.
void addMenuAndTutorial(SongRig& r, bool& menuWaitRan) {
    // The wait counts game time, so the flag turns true only if the scale is back at 1. It is
    // captured by reference and must outlive the frames that are run.
    r.rig.scene("MusicSelect", [&menuWaitRan](Scene& s) {
        Probe& p = s.createObject("BannerWait").add<Probe>();
        p.start = [&menuWaitRan](Probe& self) { self.invokeAfter("wait", 1, [&menuWaitRan] { menuWaitRan = true; }); };
    });
    r.rig.scene("Tutorial", [](Scene& s) {
        Tutorial& t = s.createObject("Tutorial").add<Tutorial>();
        t.MusicCube = plainCube();
        t.Flame = plainFlame();
        t.timeOut = 0.5f;
    });
}

}  // namespace

TEST(PauseManager, LeavingAPausedSongUnfreezesTheGameBeforeTheNextSceneIsBuilt) {
    struct Case {
        const char* button;
        Vector2 at;
    };
    const Case cases[] = {
        {"ExitButton", kExitAt},
        {"TutorialButton", kTutorialAt},
    };
    for (const Case& c : cases) {
        SongRig r;
        bool menuWaitRan = false;
        addMenuAndTutorial(r, menuWaitRan);
        // Created before the start, so the first song's own scene line is part of the order
        // checked below.
        Capture cap;
        r.rig.start("NewAge1");
        r.rig.frames(30);
        r.tap(kPauseAt);
        r.rig.frames(10);
        r.tap(c.at);
        ASSERT_NE(r.rig.sceneName(), "NewAge1") << c.button;
        EXPECT_EQ(r.engine().timeScale(), 1.0f) << c.button;
        // The unfreeze is traced before the next scene's line.
        std::vector<std::string> order;
        // Each kept line becomes its kind and a value, read from the name field for a scene and
        // the value field for a time scale.
        for (const auto& l : cap.trace())
            if (l.find(" ev=timescale") != std::string::npos || l.find(" ev=scene") != std::string::npos)
                order.push_back(traceValue(l, "ev") + ":" + traceValue(l, l.find(" ev=scene") != std::string::npos ? "name" : "value"));
        const std::vector<std::string> expected = {"scene:NewAge1", "timescale:0", "timescale:1",
                                                   std::string("scene:") + r.rig.sceneName()};
        EXPECT_EQ(order, expected) << c.button;
        if (r.rig.sceneName() == "MusicSelect") {
            // One frame more than the menu's wait of one second.
            r.rig.frames(61);
            EXPECT_TRUE(menuWaitRan) << "the menu's game-time wait runs";
        } else {
            r.rig.frames(60);
            EXPECT_FALSE(cap.events("spawn").empty()) << "the tutorial's chart plays";
            // With the 60 frames above this makes 23 seconds, one past the tutorial's end.
            r.rig.frames(22 * 60);
            EXPECT_EQ(r.rig.sceneName(), "NewAge1") << "the tutorial ends after 22 seconds";
        }
    }
}

TEST(PauseManager, LeavingDuringTheCountdownUnfreezesTooAndEndsIt) {
    SongRig r;
    bool menuWaitRan = false;
    addMenuAndTutorial(r, menuWaitRan);
    Capture cap;
    r.rig.start("NewAge1");
    r.rig.frames(5);
    r.tap(kPauseAt);
    r.tap(kResumeAt);
    r.rig.frames(30);
    Engine::current()->loadScene("MusicSelect");   // e.g. a control that stays on screen
    r.rig.frames(1);
    EXPECT_EQ(r.engine().timeScale(), 1.0f);
    // Only 31 of the 180 countdown frames have passed, so a countdown that outlived its scene
    // would show two more digits in this time.
    r.rig.frames(300);
    EXPECT_EQ(cap.events("countdown").size(), 1u) << "the countdown ends with its scene";
    // One change is the pause to 0 and the other the return to 1 on leaving. A third would be the
    // countdown's own end.
    EXPECT_EQ(cap.events("timescale").size(), 2u);
    EXPECT_TRUE(menuWaitRan);
}

TEST(PauseManager, TheFirstSwipeAfterAResumePlacesTheBlade) {
    SongRig r;
    r.rig.start("NewAge1");
    r.rig.frames(5);
    // The pause button's press is seen by the swipe as the start of a swipe; the click is its release.
    r.pressThenRelease(kPauseAt);
    ASSERT_TRUE(r.pause().Stop);
    LineRend1& swipe = *r.swipe();
    Object& touch = *r.rig.any("BladeTouch");
    EXPECT_TRUE(touch.get<BoxCollider>()->enabled()) << "the pause ended the swipe as a release does";
    EXPECT_TRUE(swipe.myPoint.empty());
    EXPECT_EQ(swipe.x, 0);
    r.pressThenRelease(kResumeAt);
    // One frame beyond the 180 of the countdown, so the swipe is enabled again.
    r.rig.frames(181);
    ASSERT_TRUE(swipe.enabled());

    // Both points have the same height and lie 240 to either side of 540, so the middle of the
    // swipe is at x 540, where the blade's x is expected to be 0.
    const Vector2 from{300, 960}, to{780, 960};
    r.pointer().queuePress(from);
    // Press, move and release each get a frame of their own, so the state in between can be
    // checked.
    r.rig.frames(1);
    r.pointer().queueMove(to);
    r.rig.frames(1);
    EXPECT_FALSE(touch.get<BoxCollider>()->enabled()) << "held: the blade follows with its collider off";
    r.pointer().queueRelease(to);
    r.rig.frames(1);
    const Object& blade = *r.rig.any("Blade");
    EXPECT_NEAR(blade.transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(blade.transform().position().y, 15.0f, 1e-4f);
    EXPECT_NEAR(blade.transform().position().z, 55.0f, 1e-4f);
    EXPECT_GT(blade.transform().localScale().x, 0.1f) << "the blade spans the swipe";
    EXPECT_TRUE(touch.get<BoxCollider>()->enabled()) << "released: the blade touches notes";
}
