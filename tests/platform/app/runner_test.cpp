// The command line and the headless runner, run in-process as the game's main runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/app/command_line.h"
#include "platform/app/runner.h"
#include "platform/store/prefs_store.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the game as main would, with a program name in front of the arguments. The pointers in argv
// point into args, which outlives the call. The default Backends leaves the runner to use its own
// headless backend.
int run(const std::vector<std::string>& args, const GameDefinition& game) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), game, Backends{});
}

fs::path freshDir(const std::string& name) { return test_support::scratchDir("runner_" + name); }

// Counts its runs in the store: reads "Runs", writes it plus one and saves.
class RunCounter : public Component {
public:
    // Static, because the component is gone when the run returns. It holds what the latest run
    // read and is not reset between tests; -1 means that no counter has been created yet in this
    // process.
    static inline int seen = -1;

protected:
    void onCreate() override {
        PrefsStore* p = Engine::current()->prefs();
        // The old value is read before the new one is written, so seen tells how many earlier runs
        // saved to the same store: 0 on a new store, 1 on the second run.
        seen = p->getInt("Runs", 0);
        p->setInt("Runs", seen + 1);
        p->setFloat("S1EHS", 2550.0f);
        p->save();
    }
};

// Writes a value and leaves it pending: only the run's clean end saves it.
class UnsavedWriter : public Component {
protected:
    void onCreate() override { Engine::current()->prefs()->setInt("Unsaved", 7); }
};

// A game with three scenes. Title, the first scene, counts its runs and is used when no --scene is
// given; Other does nothing; Unsaved leaves a value pending.
GameDefinition testGame() {
    GameDefinition g;
    g.firstScene = "Title";
    g.registerScenes = [](Engine& e) {
        e.registerScene("Title", [](Scene& s) { s.createObject("Counter").add<RunCounter>(); });
        e.registerScene("Other", [](Scene&) {});
        e.registerScene("Unsaved", [](Scene& s) { s.createObject("Writer").add<UnsavedWriter>(); });
    };
    return g;
}

}  // namespace

TEST(Runner, AHeadlessSecondTracesTheSceneAndTheEnd) {
    const fs::path dir = freshDir("trace");
    Capture cap;
    // By default a second has 60 frames and 50 fixed steps of 0.02 s, which is where the frame and
    // step counts in the end line come from. The run advances by a fixed amount per frame, so the
    // figures are exact.
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--trace", "--data-dir", dir.string()}, testGame()), 0);
    ASSERT_EQ(cap.trace().size(), 2u);
    EXPECT_EQ(cap.trace()[0], "trace t=0.000 frame=0 step=0 scene=Title ev=scene name=Title");
    EXPECT_EQ(cap.trace()[1], "trace t=1.000 frame=60 step=50 scene=Title ev=end");
}

TEST(Runner, UntilSceneStopsAtTheEndOfThatScenesFirstFrame) {
    const fs::path dir = freshDir("until");
    Capture cap;
    // There is no time limit here; reaching the scene is what ends the run. At 30 frames a second
    // the first frame lasts 0.033 s, which has room for one step of 0.02 s.
    EXPECT_EQ(run({"--headless", "--scene", "Other", "--until-scene", "Other", "--frame-rate", "30", "--data-dir",
                   dir.string()},
                  testGame()),
              0);
    ASSERT_FALSE(cap.events("end").empty());
    EXPECT_EQ(cap.events("end")[0], "trace t=0.033 frame=1 step=1 scene=Other ev=end");
}

TEST(Runner, BadOptionsExitWithStatusTwoAndAMessageNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;   // in what the run prints; "" for any message
    };
    // A NaN compares false with any bound, so a range check alone may let it through; this is why
    // it has a message of its own, whatever its sign or spelling. The newline after "0 or more"
    // pins the end of that message. Scene names and the script path are well-formed options whose
    // targets do not exist, and they end with the same status.
    const std::vector<Case> cases = {
        {{"--no-such-option"}, ""},
        {{"--headless", "--frame-rate", "fast"}, ""},
        {{"--headless", "--frame-rate", "0"}, "--frame-rate: 0 must be between 1 and 10000"},
        {{"--headless", "--frame-rate", "nan", "--seconds", "1"}, "--frame-rate: nan is not a number"},
        {{"--headless", "--seconds", "-1"}, "--seconds: -1 must be 0 or more\n"},
        {{"--headless", "--seconds", "nan"}, "--seconds: nan is not a number"},
        {{"--headless", "--seconds", "-nan"}, "--seconds: -nan is not a number"},
        {{"--headless", "--seconds", "inf"}, "--seconds: inf is not a finite number"},
        {{"--headless", "--shot-at", "NaN", "--seconds", "1"}, "--shot-at: NaN is not a number"},
        {{"--headless", "--size", "1080by1920"}, ""},
        {{"--headless", "--ads", "sometimes"}, ""},
        {{"--headless", "--scene", "NoSuchScene"}, ""},
        {{"--headless", "--until-scene", "NoSuchScene"}, ""},
        {{"--headless", "--script", "/no/such/script.txt"}, ""},
    };
    for (const Case& c : cases) {
        // Both captures must be ended before the next round, because gtest allows one capture per
        // stream at a time. The two texts are joined, so it does not matter which stream carries
        // the message.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int status = run(c.args, testGame());
        const std::string err = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 2) << c.args.back();
        EXPECT_FALSE(err.empty()) << c.args.back();
        // An empty message is found at position 0, so those cases ask only for the status and for
        // some output.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(CommandLine, SizeIsTwoSidesOfOneToFiveDigitsWithoutLeadingZeros) {
    struct SizeCase { const char* text; int width, height; };   // 0 x 0: refused with status 2
    // The limit is on digits, not on what a screen can hold: 99999 passes and 100000 has one digit
    // too many. A leading zero is refused, which also rules out a size of 0. Signs, spaces and
    // anything after the second number are refused as well, while a capital X is accepted.
    const SizeCase cases[] = {
        {"540x960", 540, 960},  {"540X960", 540, 960},  {"1x99999", 1, 99999},
        {"0x960", 0, 0},        {"0540x960", 0, 0},     {"100000x960", 0, 0},
        {"540x", 0, 0},         {"x960", 0, 0},         {"540x960x2", 0, 0},
        {"+540x960", 0, 0},     {"540 x960", 0, 0},     {"540x960 ", 0, 0},
        {"540*960", 0, 0},      {"540xx960", 0, 0},
    };
    for (const auto& c : cases) {
        const char* argv[] = {"cleave", "--size", c.text};
        testing::internal::CaptureStderr();
        // The parser is called directly, so accepted sizes can be checked without starting a run.
        const ParseResult parsed = parseCommandLine(3, argv);
        const std::string err = testing::internal::GetCapturedStderr();
        // A width of 0 marks a case that must be refused. The options are empty then, so the loop
        // has to go on before the lines that read them.
        if (c.width == 0) {
            EXPECT_FALSE(parsed.options) << c.text;
            EXPECT_EQ(parsed.exitCode, 2) << c.text;
            EXPECT_NE(err.find("--size"), std::string::npos) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed.options) << c.text << ": " << err;
        EXPECT_EQ(parsed.options->width, c.width) << c.text;
        EXPECT_EQ(parsed.options->height, c.height) << c.text;
    }
}

TEST(Runner, RecordsSavedByOneRunAreReadByTheNext) {
    const fs::path dir = freshDir("records");
    const GameDefinition game = testGame();
    // Both runs use the same data directory; that directory is all they share. The counter is
    // created once per run, however many frames the run has.
    ASSERT_EQ(run({"--headless", "--seconds", "0.1", "--data-dir", dir.string()}, game), 0);
    EXPECT_EQ(RunCounter::seen, 0);
    ASSERT_EQ(run({"--headless", "--seconds", "0.1", "--data-dir", dir.string()}, game), 0);
    EXPECT_EQ(RunCounter::seen, 1);
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3"));
}

TEST(Runner, ACorruptStoreIsMovedAsideAndTheRunGoesOn) {
    // The directory starts out fresh, so the broken file written below is the only store the run
    // can find.
    const fs::path dir = freshDir("corrupt");
    {
        // The block closes the stream, so the text is on disk before the run opens the file as a
        // database.
        std::ofstream f(dir / "prefs.sqlite3", std::ios::binary);
        f << "this is not a database, it is a shopping list: eggs, flour, sugar\n";
    }
    Capture cap;
    // A store that cannot be read must not stop the game: the status is 0 and the counter reads as
    // on a first run.
    EXPECT_EQ(run({"--headless", "--seconds", "0.1", "--data-dir", dir.string()}, testGame()), 0);
    EXPECT_EQ(RunCounter::seen, 0);   // an empty store
    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "prefs.sqlite3" &&
            entry.path().filename().string().rfind("prefs.sqlite3", 0) == 0)
            movedAside = true;
    EXPECT_TRUE(movedAside);
    bool logged = false;
    // The log must say that something happened to the store; the check looks for the prefix and
    // leaves the wording open.
    for (const auto& l : cap.log())
        if (l.rfind("prefs:", 0) == 0) logged = true;
    EXPECT_TRUE(logged);
    // The new store works: the next run reads what this one saved.
    ASSERT_EQ(run({"--headless", "--seconds", "0.1", "--data-dir", dir.string()}, testGame()), 0);
    EXPECT_EQ(RunCounter::seen, 1);
}

TEST(Log, KeepsUtf8Intact) {
    Capture cap;
    Log::line("あ");
    ASSERT_EQ(cap.log().size(), 1u);
    // The letter is compared as its three UTF-8 bytes, so the result does not depend on how this
    // source file is encoded.
    EXPECT_EQ(cap.log()[0], "\xE3\x81\x82");
}

TEST(Trace, CoordinatesHaveFiveDecimalsAndNoNegativeZero) {
    // A sign on a zero would make two equal positions differ in a trace. It has to go after
    // rounding as well: -0.000001 rounds to zero at five decimals and must read 0.00000, not
    // -0.00000.
    EXPECT_EQ(Trace::coordinate(-0.0f), "0.00000");
    EXPECT_EQ(Trace::coordinate(-0.000001f), "0.00000");
    EXPECT_EQ(Trace::coordinate(-0.4211121f), "-0.42111");
    EXPECT_EQ(Trace::coordinate(15.33333f), "15.33333");
    EXPECT_EQ(Trace::shortFloat(0.25f), "0.25");
    // As a float, 0.1 is not exactly a tenth. The short form gives the few digits that matter and
    // not the tail seen when it is widened to a double.
    EXPECT_EQ(Trace::shortFloat(0.1f), "0.1");
    EXPECT_EQ(Trace::percentEncode("a b%c\n"), "a%20b%25c%0A");
}

TEST(Runner, SigintOrSigtermEndsARunWithoutTimeLimitWithinASecondAndSavesWhatIsPending) {
    for (const int signal : {SIGINT, SIGTERM}) {
        const fs::path dir = freshDir("signal");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child is a copy of the test process. It leaves through _exit, so that it runs none
        // of the parent's exit handlers and does not flush its buffered output a second time. With
        // no --seconds, nothing but the signal ends this run.
        if (child == 0) _exit(run({"--headless", "--scene", "Unsaved", "--data-dir", dir.string()}, testGame()));
        // Gives the child time to install its signal handling and to create the scene. A signal
        // that came too early would kill the process outright, and the check for a normal exit
        // below would fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        pid_t done = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // With WNOHANG, waitpid returns 0 while the child is running and its process ID once it
        // has ended. Polling every 10 ms keeps a hanging child from hanging the test.
        while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            // SIGKILL cannot be caught, so the wait that follows is sure to return. Without these
            // two lines a failing test would leave a process behind.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "signal " << signal << " did not end the run within a second";
        }
        // False when a signal killed the process, so this tells an orderly end from the default
        // action of the signal. The exit status has a meaning only when it holds.
        ASSERT_TRUE(WIFEXITED(status)) << signal;
        // The shell's convention for a run ended by a signal: 130 for SIGINT, which is 2, and 143
        // for SIGTERM, which is 15.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        // The scene sets 7 without saving, so a store on disk that holds 7 proves that the end of
        // the run saved it. Reading 0 would mean that the value was lost.
        EXPECT_EQ(PrefsStore::open(dir / "prefs.sqlite3")->getInt("Unsaved", 0), 7) << signal;
    }
}

TEST(Runner, AScreenshotThatWasNotWrittenEndsTheRunWithANonZeroStatusAndSaysWhy) {
    const fs::path dir = freshDir("noshot");
    Capture cap;
    // The picture is due at 5 s but the run ends at 1 s, so its moment never comes. The status is
    // 1, apart from the 2 that stands for bad options.
    EXPECT_EQ(run({"--headless", "--screenshot", (dir / "shot.png").string(), "--shot-at", "5", "--seconds", "1",
                   "--data-dir", dir.string()},
                  testGame()),
              1);
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    int why = 0;
    for (const auto& l : cap.log())
        if (l.find((dir / "shot.png").string() + " is not written") != std::string::npos) ++why;
    // The reason is given once, not repeated for each frame.
    EXPECT_EQ(why, 1);
}

namespace {

// A window in miniature: a millisecond clock whose frames run 16, 17 or 33 ms, never the same twice in
// a row for long, and a resize to landscape in frame 20.
class UnevenBackend final : public Backend {
public:
    // A thousand ticks a second makes the frame lengths below milliseconds.
    double ticksPerSecond() const override { return 1000; }
    bool open(Engine&, const RunOptions&) override { return true; }
    std::int64_t beginFrame(Engine& engine) override {
        // frame_ counts the frames already begun, so 19 is the twentieth. The size changes at the
        // start of that frame, before the game sees it.
        if (frame_ == 19) engine.setScreenSize(1280, 720);
        static constexpr std::int64_t kLengths[] = {16, 17, 16, 33, 17};
        // Five frames take 99 ms, so a second holds about 50 uneven frames and not 60 even ones. A
        // replay that used its own clock would show different frame numbers and times.
        return kLengths[frame_++ % 5];
    }

private:
    std::size_t frame_ = 0;
};

// Builds a new backend for each run, so the frame count starts at 0 again.
std::unique_ptr<Backend> makeUnevenBackend(const RunOptions&) { return std::make_unique<UnevenBackend>(); }

// Replaces the scenes of testGame but keeps its first scene, Title. No component here touches the
// store.
GameDefinition songGame() {
    GameDefinition g = testGame();
    g.registerScenes = [](Engine& e) {
        e.registerScene("Title", [](Scene&) {});
        // The song traces the screen size each frame it changes.
        e.registerScene("Song", [](Scene& s) {
            // The lambda keeps the last width in its own captured variable, which is why it is
            // mutable. Starting from 0, it counts the first frame as a change, so a run with one
            // resize traces two lines.
            s.createObject("Screen").add<Probe>().frame = [width = 0](Probe&) mutable {
                Engine& engine = *Engine::current();
                if (engine.screenWidth() == width) return;
                width = engine.screenWidth();
                Trace::event("screen").kv("w", width).kv("h", static_cast<long long>(engine.screenHeight()));
            };
        });
    };
    // Tells the runner which scenes are songs; a run is kept as a replay only if it played one.
    g.isSongScene = [](const std::string& scene) { return scene == "Song"; };
    return g;
}

}   // namespace

TEST(Runner, ARunOnAnUnevenClockReplaysHeadlessInTheSameFramesAndTimes) {
    const fs::path dir = freshDir("replay_uneven");
    // Each line is a time in seconds, an action and a position. Two lines share 0.2 and two share
    // 0.5, so events of the same moment must keep their order and a press and its release in one
    // frame must both survive. Some positions have fractions, which the replay has to keep as
    // well.
    std::ofstream(dir / "script.txt") << "0.1 press 100 200\n0.2 move 150.5 210.25\n0.2 move 151 211\n"
                                         "0.35 release 160 220\n0.5 press 1 2\n0.5 release 3 4\n";
    std::vector<const char*> argv{"cleave", "--headless", "--trace", "--scene", "Song", "--seconds", "1", "--script"};
    // The paths are held in named strings because argv stores bare pointers; the characters must
    // live until runGame returns.
    const std::string script = (dir / "script.txt").string();
    const std::string data = (dir / "played").string();
    argv.insert(argv.end(), {script.c_str(), "--data-dir", data.c_str()});
    Backends uneven;
    // The uneven backend takes the place of the headless one, so the option --headless in argv
    // selects it.
    uneven.headless = makeUnevenBackend;
    std::vector<std::string> played;
    {
        // This capture ends with the block, so the trace of the first run is copied out and cannot
        // mix with that of the second.
        Capture cap;
        ASSERT_EQ(runGame(static_cast<int>(argv.size()), argv.data(), songGame(), uneven), 0);
        played = cap.trace();
        ASSERT_EQ(cap.events("pointer").size(), 6u);
        // One line for the starting size and one for the resize in frame 20. Without the second,
        // the comparison below would not show that a replay repeats resizes.
        ASSERT_EQ(cap.events("screen").size(), 2u);
    }
    const fs::path last = GameRun::lastReplayFile(dir / "played");
    ASSERT_TRUE(fs::exists(last));
    EXPECT_FALSE(fs::exists(GameRun::songReplayFile(dir / "played", "Song"))) << "a run never finished is no best";

    Capture again;   // the plain headless backend: its own clock would be one tick a frame
    // No scene, script or length is given: these have to come from the replay. A separate data
    // directory keeps the second run from touching the files of the first.
    ASSERT_EQ(run({"--headless", "--trace", "--replay", last.string(), "--data-dir", (dir / "watched").string()},
                  songGame()),
              0);
    // Whole lines are compared, so times, frame and step numbers, pointer positions and screen
    // sizes must all agree.
    EXPECT_EQ(again.trace(), played);
    EXPECT_NE(played.back().find(" ev=end"), std::string::npos);
}

TEST(Runner, OnlyARunThatPlayedASongIsKeptAndSongReplayNamesAreSafe) {
    const fs::path dir = freshDir("replay_kept");
    EXPECT_EQ(run({"--headless", "--seconds", "0.5", "--data-dir", dir.string()}, songGame()), 0);
    EXPECT_FALSE(fs::exists(dir / "replays")) << "the title alone is no song run";
    // Letters, digits, hyphens and underscores stay, a colon becomes a dot, and other characters
    // become underscores. A dot in the name itself is replaced too, so "../../" turns into six
    // underscores.
    EXPECT_EQ(GameRun::songReplayFile(dir, "Song:glass-work_2:Easy").filename(), "song-Song.glass-work_2.Easy.replay");
    EXPECT_EQ(GameRun::songReplayFile(dir, "../../x y").filename(), "song-______x_y.replay");
    // With the slashes gone, the name is a single path component and cannot lead out of the
    // replays directory.
    EXPECT_EQ(GameRun::songReplayFile(dir, "../../x y").parent_path(), dir / "replays");
}
