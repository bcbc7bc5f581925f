// Scripted pointer input: the file format, its errors, the timing of its actions in real frames, and a
// whole headless run through the runner that clicks a button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/runner.h"
#include "platform/input/input_module.h"
#include "platform/input/input_script.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Tests scripted input from the text of a script up to a full command-line run. Parsing gives
// either a sorted list of actions or one error. The rig hands a parsed script to the input module
// and notes what a probe and a button saw, each with its frame number, so that timing can be
// compared exactly. The last tests go through the runner with real files. A script that fails to
// parse here fails the test and is replaced by an empty one, so the caller can carry on.
InputScript parsed(const std::string& text) {
    ScriptParse p = InputScript::parse(text, "test.txt");
    EXPECT_TRUE(p.script) << p.error;
    return p.script ? std::move(*p.script) : InputScript();
}

// A canvas with a button "Go" on the rect (100, 200)-(300, 400), a hidden button "Hidden", and a probe
// that notes the frames in which the pointer went down and up, and where.
struct ScriptRig {
    TestEngine te;
    std::vector<std::string> events;

    // The scene's lambdas keep a pointer to this rig, so it must stay where it was built for as
    // long as the engine runs.
    explicit ScriptRig(const std::string& script, double fps = 60) : te(fps) {
        te.scene("S", [this](Scene& s) {
            Object& canvas = s.createObject("Canvas");
            canvas.add<Canvas>();
            for (const char* name : {"Go", "Hidden"}) {
                Object& o = s.createObject(name, &canvas);
                auto& r = o.add<RectLayout>();
                // Both anchors sit in the bottom left corner, so the offsets are plain canvas
                // coordinates and the centre is (200, 300).
                r.setAnchors({0, 0}, {0, 0});
                r.setOffsets({100, 200}, {300, 400});
                o.add<Button>().addHandler([this, name] { note(std::string("click ") + name); });
                // It shares the rect of "Go" but is inactive, so it neither takes the press nor
                // can be found by name.
                if (std::string(name) == "Hidden") o.setActive(false);
            }
            // The probe reads the input state once in each frame. A button handler has already run
            // by then, which is why a click is noted before the release of the same frame.
            s.createObject("Probe").add<Probe>().frame = [this](Probe&) {
                const Pointer& p = Pointer::primary();
                const std::string at = " " + std::to_string(int(p.position().x)) + "," + std::to_string(int(p.position().y));
                if (p.pressed()) note("press" + at);
                if (p.released()) note("release" + at);
                // Several keys can go down in one frame; each gets its own note, in the order
                // pressed.
                for (const Key k : Keyboard::current().presses()) note("key " + std::string(keyName(k)));
                if (Keyboard::current().focusLost()) note("focus lost");
                if (Keyboard::current().focusGained()) note("focus gained");
            };
        });
        // Set before the start, so that the script is in place when the first frame runs.
        te.engine.module<InputModule>()->setScript(parsed(script));
        te.start("S");
    }
    void note(const std::string& what) { events.push_back(what + " @" + std::to_string(te.engine.sceneFrames())); }
};

fs::path freshDir(const std::string& name) { return test_support::scratchDir("script_" + name); }

// Builds an argument list like that of main, with a program name in front. The pointers borrow
// from args, which lives until the call returns.
int run(const std::vector<std::string>& args, const GameDefinition& game) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), game, Backends{});
}

}  // namespace

TEST(InputScript, ReadsActionsSkipsCommentsAndSortsByTime) {
    // The text mixes a byte order mark, both kinds of line ending, a blank line, indentation, a
    // trailing tab, an exponent and a last line without an ending. None of them may upset the
    // reading.
    const InputScript s = parsed(
        "\xEF\xBB\xBF# a demo\r\n"
        "\n"
        "2.5 click Start Button   # the name may hold spaces\r\n"
        "1 press 10 20\n"
        "   1e0 move -5 7.5\t\n"
        "0 release 540 960");
    ASSERT_EQ(s.actions().size(), 4u);
    const auto& a = s.actions();
    EXPECT_EQ(a[0].kind, ScriptAction::Release);
    EXPECT_EQ(a[0].line, 6);
    EXPECT_EQ(a[1].kind, ScriptAction::Press);   // equal times keep the file's order
    EXPECT_EQ(a[1].at, Vector2(10, 20));
    EXPECT_EQ(a[2].kind, ScriptAction::Move);
    EXPECT_EQ(a[2].at, Vector2(-5, 7.5f));
    EXPECT_EQ(a[3].kind, ScriptAction::Click);
    EXPECT_EQ(a[3].name, "Start Button");
    EXPECT_EQ(a[3].seconds, 2.5);
    EXPECT_EQ(a[3].line, 3);
}

TEST(InputScript, ALineThatCannotBeReadNamesItsNumberAndTheFault) {
    struct Case { const char* text; const char* error; };
    // Each case has a single fault. Words are case-sensitive, a # inside a word does not begin a
    // comment (960#late is read as one word), and 1e39 is refused because it is beyond the range
    // of a float.
    const Case cases[] = {
        {"1 press 1 1\nsoon click Go",
         "script: test.txt line 2: \"soon\" is not a time in seconds; start the line with a number of 0 or more, such "
         "as 2.5"},
        {"# start\n\n-1 click Go",
         "script: test.txt line 3: \"-1\" is not a time in seconds; start the line with a number of 0 or more, such as "
         "2.5"},
        {"2,5 click Go",
         "script: test.txt line 1: \"2,5\" is not a time in seconds; start the line with a number of 0 or more, such "
         "as 2.5"},
        {"nan press 1 1",
         "script: test.txt line 1: \"nan\" is not a time in seconds; start the line with a number of 0 or more, such "
         "as 2.5"},
        {"1.5", "script: test.txt line 1: the time 1.5 has no action; write \"SECONDS ACTION ARGS\""},
        {"1 jump 3 4",
         "script: test.txt line 1: \"jump\" is not an action; use click NAME, press X Y, move X Y, release X Y, key "
         "NAME or focus lost|gained"},
        {"1 Click Go",
         "script: test.txt line 1: \"Click\" is not an action; use click NAME, press X Y, move X Y, release X Y, key "
         "NAME or focus lost|gained"},
        {"1 click   # nothing",
         "script: test.txt line 1: click needs the name of a UI object, as in \"1.5 click StartButton\""},
        {"1 press 10",
         "script: test.txt line 1: press takes two numbers, X and Y in pixels from the bottom left, as in \"1.5 press "
         "540 960\""},
        {"1 move 10 20 30",
         "script: test.txt line 1: move takes two numbers, X and Y in pixels from the bottom left, as in \"1.5 move "
         "540 960\""},
        {"1 release 540 960#late",
         "script: test.txt line 1: \"960#late\" is not a pixel coordinate; release takes two numbers, X and Y"},
        {"1 press x 20", "script: test.txt line 1: \"x\" is not a pixel coordinate; press takes two numbers, X and Y"},
        {"1 press 10 inf",
         "script: test.txt line 1: \"inf\" is not a pixel coordinate; press takes two numbers, X and Y"},
        {"1 key escape",
         "script: test.txt line 1: \"escape\" is not a key; write one of Escape, Return, Space, R, F11, Left, Right, "
         "Up "
         "or Down, as in \"2.0 key Escape\""},
        {"1 focus away", "script: test.txt line 1: focus takes lost or gained, as in \"3.0 focus lost\""},
        {"1 key",
         "script: test.txt line 1: key needs a key name; write one of Escape, Return, Space, R, F11, Left, Right, "
         "Up or Down, as in \"2.0 key Escape\""},
        {"1 move 1e39 20", "script: test.txt line 1: \"1e39\" is not a pixel coordinate; move takes two numbers, X and Y"},
    };
    for (const Case& c : cases) {
        const ScriptParse p = InputScript::parse(c.text, "test.txt");
        // One bad line refuses the whole script, even when the lines before it are good, as in the
        // first case.
        EXPECT_FALSE(p.script) << c.text;
        EXPECT_EQ(p.error, c.error) << c.text;
    }
}

TEST(InputScript, AnActionFiresInTheFirstFrameWhoseClockHasReachedItsTime) {
    // At 60 frames a second 0.25 s is frame 15 and 0.5 s is frame 30. Both points lie outside the
    // button's rect, so no click is noted.
    ScriptRig at60("0.25 press 10 20\n0.5 release 15 25\n");   // beside the button
    at60.te.frames(40);
    EXPECT_EQ(at60.events, (std::vector<std::string>{"press 10,20 @15", "release 15,25 @30"}));

    // Frames end at 0.1, 0.2, 0.3 s: both are due in the third, which makes a tap inside it.
    ScriptRig at10("0.25 press 10 20\n0.3 release 10 20\n", 10);
    at10.te.frames(5);
    // The probe sees both edges in frame 3, so neither is lost although the pointer went down and
    // up between two reads.
    EXPECT_EQ(at10.events, (std::vector<std::string>{"press 10,20 @3", "release 10,20 @3"}));
}

TEST(InputScript, AKeyPressIsSeenInItsFrameOnlyAndTraced) {
    Capture cap;
    // Two keys share one time and must arrive in the same frame, in file order. The focus gain at
    // 0.6 s falls in frame 36.
    ScriptRig rig("0.25 key Escape\n0.25 key Return\n0.5 key F11\n0.5 focus lost\n0.6 focus gained\n");
    rig.te.frames(40);
    EXPECT_EQ(rig.events,
              (std::vector<std::string>{"key Escape @15", "key Return @15", "key F11 @30", "focus lost @30",
                                        "focus gained @36"}));
    const auto keys = cap.events("key");
    // Only the three key presses are traced as key events; the focus changes are not among them.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(traceValue(keys[0], "name"), "Escape");
    EXPECT_EQ(traceValue(keys[2], "name"), "F11");
}

TEST(InputScript, AClickPressesOnTheCentreAndReleasesInTheNextFrame) {
    ScriptRig rig("0.25 click Go\n");
    rig.te.frames(20);
    // One script line becomes two frames of input: the press in frame 15 on the middle of the
    // rect, (100+300)/2 and (200+400)/2, and the release in frame 16, where the button reports its
    // click.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"press 200,300 @15", "click Go @16", "release 200,300 @16"}));
}

TEST(InputScript, AClickOnNoActiveUiObjectIsReportedWithItsLineAndTheScriptGoesOn) {
    Capture cap;
    ScriptRig rig("# clicks\n0.1 click Hidden\n0.1 click Canvas Two\n0.1 click Probe\n0.2 click Go\n");
    rig.te.frames(20);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"press 200,300 @12", "click Go @13", "release 200,300 @13"}));
    // An inactive object and a name that does not exist get the same message, while an active
    // object without a canvas or layout gets its own.
    EXPECT_EQ(cap.log(), (std::vector<std::string>{
        "script: test.txt line 2: click \"Hidden\": no active object has that name; the click is skipped and the "
        "script goes on",
        "script: test.txt line 3: click \"Canvas Two\": no active object has that name; the click is skipped and the "
        "script goes on",
        "script: test.txt line 4: click \"Probe\": that object is on no canvas and has no rect layout, so it is not a "
        "UI object; the click is skipped and the script goes on"}));
}

// The whole path of a run: the command line, the runner, the input module and a scene's button.
namespace {

struct RunProbe {
    // Static because the game's lambdas capture nothing and the runner owns the engine, so a test
    // has no other way to reach what they noted. It keeps its contents between runs.
    static inline std::vector<std::string> events;
};

GameDefinition clickGame() {
    GameDefinition g;
    g.firstScene = "Menu";
    g.registerScenes = [](Engine& e) {
        e.registerScene("Menu", [](Scene& s) {
            Object& canvas = s.createObject("Canvas");
            canvas.add<Canvas>().setMatchFactor(1);
            Object& o = s.createObject("Start", &canvas);
            auto& r = o.add<RectLayout>();
            // Anchored to the middle of the canvas, so a 540x960 screen puts the centre at (270,
            // 480), where the scripted press is expected.
            r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            r.setSizeDelta({300, 120});
            o.add<Button>().addHandler([] {
                RunProbe::events.push_back("click @" + std::to_string(Engine::current()->sceneFrames()));
                // Leaving the scene from inside the handler gives the run a second scene event,
                // which dates the click in the trace.
                Engine::current()->loadScene("Next");
            });
            s.createObject("Probe").add<Probe>().frame = [](Probe&) {
                const Pointer& p = Pointer::primary();
                if (p.pressed())
                    RunProbe::events.push_back("press " + std::to_string(int(p.position().x)) + "," +
                                               std::to_string(int(p.position().y)) + " @" +
                                               std::to_string(Engine::current()->sceneFrames()));
            };
        });
        e.registerScene("Next", [](Scene&) {});
    };
    return g;
}

}  // namespace

TEST(InputScript, AHeadlessRunWithAScriptRunsTheButtonHandlerInTheFrameOfTheRelease) {
    const fs::path dir = freshDir("run");
    const fs::path script = dir / "click.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the runner opens the file.
    std::ofstream(script) << "# start the game\n0.5 click Start\n";
    // The list is shared by the whole process; notes left from an earlier run would break the
    // comparison below.
    RunProbe::events.clear();
    Capture cap;
    EXPECT_EQ(run({"--headless", "--seconds", "2", "--trace", "--script", script.string(), "--size", "540x960",
                   "--data-dir", dir.string()},
                  clickGame()),
              0);
    // 0.5 s at 60 frames a second is frame 30: the press; the release and the click come in frame 31.
    EXPECT_EQ(RunProbe::events, (std::vector<std::string>{"press 270,480 @30", "click @31"}));
    ASSERT_EQ(cap.events("scene").size(), 2u);
    // The change comes in frame 31, and 31/60 s is 0.517. The frame count reads 0 because it
    // starts again with the new scene.
    EXPECT_EQ(cap.events("scene")[1], "trace t=0.517 frame=0 step=0 scene=Next ev=scene name=Next");
}

TEST(InputScript, ARunWithAnUnreadableScriptExitsWithStatusTwoAndSaysWhy) {
    const fs::path dir = freshDir("bad");
    const fs::path script = dir / "bad.txt";
    std::ofstream(script) << "0.5 click Start\n1 tap 3 4\n";
    ::testing::internal::CaptureStderr();
    // The script is refused before any play, and the run reports it by status and on the error
    // stream instead of going on without input.
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--script", script.string(), "--data-dir", dir.string()}, clickGame()),
              2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "script: " + script.string() +
                  " line 2: \"tap\" is not an action; use click NAME, press X Y, move X Y, release X Y, key NAME or "
                  "focus lost|gained\n");

    // The command line already refuses a path that is no file; the loader says the same if asked.
    EXPECT_EQ(InputScript::load(dir).error,
              "script: cannot read " + dir.string() + " (it is a folder); give --script the path of a readable script file");
    EXPECT_EQ(InputScript::load(dir / "gone.txt").error,
              "script: cannot read " + (dir / "gone.txt").string() +
                  " (there is no such file); give --script the path of a readable script file");
}
