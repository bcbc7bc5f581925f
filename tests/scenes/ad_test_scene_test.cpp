// The scene "AdTest" run as the game runs it (headless, --script) under every --ads mode: the log and
// the ad trace in order, the skip button, and what the analytics store holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/runner.h"
#include "platform/services/analytics_service.h"
#include "scenes/game.h"
#include "support/headless.h"
#include "support/scratch_dir.h"
#include "support/sqlite_rows.h"

namespace fs = std::filesystem;

namespace {

using test_support::queryRows;

// Plays the "AdTest" scene in process through runGame, with scripted clicks, and compares the log,
// the ad trace and the analytics database with what is expected. Most tests go through runAdTest,
// which prepares a folder, writes the click script there, runs the game and sorts the captured
// output into a RunResult. Two tests build their own arguments instead, one to keep a spoiled
// store in place and one to check how a bad ads mode is refused. Files must be written before the
// run starts, and the database is queried after it has ended.
fs::path freshDir(const std::string& name) { return test_support::scratchDir("adtest_" + name); }

// The panel's presses, from 2 s on (after the banner is shown), each after the advert before it closed.
constexpr const char* kPanelScript =
    "2 click RewardedVideoButton\n"
    "9 click InterstitialButton\n"
    "16 click HideBannerButton\n"
    "17 click ShowBannerButton\n"
    "18 click EventButton\n";

// Starts with status -1, so a result that no run has filled in cannot pass for the expected 0.
struct RunResult {
    int status = -1;
    std::vector<std::string> lines;   // "<Ad>", "<Analytics Event>" and the video actions' lines
    std::vector<std::string> ads;     // ad trace: "what placement"
    std::vector<std::string> log;     // everything
    fs::path data;
};

// Runs the scene for the given number of game seconds and returns all that the tests look at. The
// extra arguments go after the common ones, and the data folder stays on disk so that callers can
// open the analytics store in it.
RunResult runAdTest(const std::string& name, const std::string& script, std::vector<std::string> extra, double seconds = 20) {
    RunResult run;
    run.data = freshDir(name);
    const fs::path scriptFile = run.data / "panel.txt";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the game opens it.
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args{"cleave", "--headless", "--scene", "AdTest", "--script", scriptFile.string(),
                                  "--seconds", std::to_string(seconds), "--data-dir", run.data.string(),
                                  "--assets", CLEAVE_TEST_ASSETS};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers refer to the strings inside args, so args must be complete by now and stay
    // unchanged until runGame returns.
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& a : args) argv.push_back(a.c_str());
    Capture cap;
    run.status = runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
    run.log = cap.log();
    // rfind with position 0 tests for a prefix. The video actions' words are compared whole, so a
    // longer line that merely contains "Skip" is not picked up.
    for (const auto& l : cap.log())
        if (l.rfind("<Ad> ", 0) == 0 || l.rfind("<Analytics Event> ", 0) == 0 || l == "Finish" || l == "Skip" ||
            l == "Failed")
            run.lines.push_back(l);
    // Joins two trace fields into one short string, such as "show video", so that a full sequence
    // can be compared as a plain list.
    for (const auto& l : cap.events("ad")) run.ads.push_back(traceValue(l, "what") + " " + traceValue(l, "placement"));
    return run;
}

const std::string kEventOk = "<Analytics Event> CustomEventName / EvantName : Value / Result = Ok";

}  // namespace

TEST(AdTestScene, ThePanelUnderEveryAdsMode) {
    struct Case {
        const char* mode;
        std::vector<std::string> lines;
        std::vector<std::string> ads;
    };
    // The same five presses give a different history in each mode. With "fail" the trace still has
    // the show but the log has no start line; with "error" the banner never loads, so its two
    // buttons log nothing; with "never" neither video button leaves a mark. The event line closes
    // each list, showing that the panel still answers after the adverts.
    const Case cases[] = {
        {"finish",
         {"<Ad> Banner Load", "<Ad> Banner Show", "<Ad> rewardedVideo : Video Start", "Finish",
          "<Ad> rewardedVideo : Video Finished", "<Ad> video : Interstitial Start", "<Ad> video : Interstitial Finished",
          "<Ad> Banner Hide", "<Ad> Banner Show", kEventOk},
         {"init -", "ready video", "ready rewardedVideo", "ready banner", "banner_show banner", "show rewardedVideo",
          "finish rewardedVideo", "ready rewardedVideo", "show video", "finish video", "ready video",
          "banner_hide banner", "banner_show banner"}},
        {"skip",
         {"<Ad> Banner Load", "<Ad> Banner Show", "<Ad> rewardedVideo : Video Start", "Skip",
          "<Ad> rewardedVideo : Video Skipped", "<Ad> video : Interstitial Start", "<Ad> video : Interstitial Skipped",
          "<Ad> Banner Hide", "<Ad> Banner Show", kEventOk},
         {"init -", "ready video", "ready rewardedVideo", "ready banner", "banner_show banner", "show rewardedVideo",
          "skip rewardedVideo", "ready rewardedVideo", "show video", "skip video", "ready video", "banner_hide banner",
          "banner_show banner"}},
        {"fail",
         {"<Ad> Banner Load", "<Ad> Banner Show", "Failed", "<Ad> rewardedVideo : Video Failed",
          "<Ad> video : Interstitial Failed", "<Ad> Banner Hide", "<Ad> Banner Show", kEventOk},
         {"init -", "ready video", "ready rewardedVideo", "ready banner", "banner_show banner", "show rewardedVideo",
          "fail rewardedVideo", "ready rewardedVideo", "show video", "fail video", "ready video", "banner_hide banner",
          "banner_show banner"}},
        {"error",
         {"<Ad> Banner Load Error = simulated network error",
          "<Ad> rewardedVideo : Video Error = simulated network error",
          "<Ad> video : Interstitial Error = simulated network error", kEventOk},
         {"init -", "ready video", "ready rewardedVideo", "error banner", "show rewardedVideo", "error rewardedVideo",
          "ready rewardedVideo", "show video", "error video", "ready video", "banner_hide banner"}},
        {"never",
         {"<Ad> Banner Load Error = no advert available", kEventOk},
         {"init -", "error banner", "banner_hide banner"}},
    };
    for (const Case& c : cases) {
        // The mode also names the scratch folder, giving each case its own. The default 20 seconds
        // leave room for the last press at 18.
        const RunResult run = runAdTest(c.mode, kPanelScript, {"--ads", c.mode});
        EXPECT_EQ(run.status, 0) << c.mode;
        EXPECT_EQ(run.lines, c.lines) << c.mode;
        EXPECT_EQ(run.ads, c.ads) << c.mode;
    }
}

TEST(AdTestScene, TheSkipButtonEndsTheVideoAsSkipped) {
    // The video opens at 2 s and is skipped at 4 s. The event press at 4.5 s then reaches the
    // panel, so the event line at the end also proves that the advert has gone.
    const RunResult run = runAdTest("adskip", "2 click RewardedVideoButton\n4 click AdSkip\n4.5 click EventButton\n", {}, 8);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"<Ad> Banner Load", "<Ad> Banner Show",
                                                   "<Ad> rewardedVideo : Video Start", "Skip",
                                                   "<Ad> rewardedVideo : Video Skipped", kEventOk}));
}

TEST(AdTestScene, TheAdvertTakesEveryPressAwayFromThePanel) {
    // The event button lies under the advert: its press goes to the overlay, not to the panel.
    const RunResult run = runAdTest("covered", "2 click RewardedVideoButton\n3 click EventButton\n", {}, 8);
    // The press comes one second into the video, while the advert still covers the button.
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), kEventOk), 0);
    // The video's end as the last line shows that the advert ran through and that the swallowed
    // press was not delivered afterwards.
    EXPECT_EQ(run.lines.back(), "<Ad> rewardedVideo : Video Finished");
}

TEST(AdTestScene, TheRunsEventIsStoredWithItsTypedParameter) {
    const RunResult run = runAdTest("stored", "2 click EventButton\n3 click EventButton\n", {}, 4);
    ASSERT_EQ(run.status, 0);
    // SQLite does the checking for values that vary between runs. The time and run_seconds
    // comparisons come back as "1" when they hold, so the row can be matched exactly; the button
    // is pressed at 2 s, hence the bound of 1.9.
    const auto rows = queryRows(run.data / analyticsFileName,
                            "SELECT id, name, params, json_type(params, '$.EvantName'), run_seconds > 1.9, "
                            "time GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9].[0-9][0-9][0-9]Z' "
                            "FROM events ORDER BY id");
    // Fatal on a mismatch, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "CustomEventName", "{\"EvantName\":\"Value\"}", "text", "1", "1"}));
    EXPECT_EQ(rows[1][0], "2");
}

TEST(AdTestScene, NoAnalyticsAnswersDisabledAndWritesNoFile) {
    const RunResult run = runAdTest("disabled", "2 click EventButton\n", {"--no-analytics"}, 3);
    EXPECT_EQ(run.status, 0);
    // The event is still answered in the log, only with another result, so a disabled store
    // differs from a press that did nothing.
    EXPECT_EQ(run.lines.back(), "<Analytics Event> CustomEventName / EvantName : Value / Result = AnalyticsDisabled");
    EXPECT_FALSE(fs::exists(run.data / analyticsFileName));
}

TEST(AdTestScene, ACorruptAnalyticsStoreIsMovedAsideAndTheRunGoesOn) {
    const fs::path data = freshDir("corrupt");
    // Plain text stands where the database should be. The stream closes here, before the run tries
    // to open the file.
    std::ofstream(data / analyticsFileName) << "garbage garbage garbage garbage garbage garbage garbage garbage";
    // runAdTest makes the folder afresh, so spoil it through a second run on the same folder.
    RunResult run;
    {
        const fs::path scriptFile = data / "panel.txt";
        std::ofstream(scriptFile) << "2 click EventButton\n";
        const std::vector<std::string> args{"cleave", "--headless", "--scene", "AdTest", "--script",
                                            scriptFile.string(), "--seconds", "3", "--data-dir", data.string(),
                                            "--assets", CLEAVE_TEST_ASSETS};
        std::vector<const char*> argv;
        argv.reserve(args.size());
        for (const auto& a : args) argv.push_back(a.c_str());
        Capture cap;
        run.status = runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
        // Copied out because cap ends with this block, while the checks below still need the log.
        run.log = cap.log();
    }
    EXPECT_EQ(run.status, 0);
    // Matches only the start of the message and one phrase in it, leaving the paths in between and
    // after free to vary.
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [](const std::string& l) {
        return l.rfind("analytics: ", 0) == 0 && l.find("moved it to") != std::string::npos;
    }));
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), kEventOk), run.log.end());
    // Read from the usual path, so a new store must have taken the spoiled file's place and hold
    // just this run's event.
    EXPECT_EQ(queryRows(data / analyticsFileName, "SELECT name FROM events"),
              (std::vector<std::vector<std::string>>{{"CustomEventName"}}));
}

TEST(AdTestScene, AnUnknownAdsModeExitsWithStatusTwo) {
    const std::vector<std::string> args{"cleave", "--headless", "--scene", "AdTest", "--ads", "sometimes",
                                        "--seconds", "1", "--data-dir", freshDir("badmode").string()};
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& a : args) argv.push_back(a.c_str());
    EXPECT_EQ(runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{}), 2);
    RunOptions options;
    options.headless = true;
    options.scene = "AdTest";
    // The capital letter is the point: "finish" is a mode and "Finish" is not, so mode names are
    // matched by case.
    options.ads = "Finish";   // the runner's own check, for callers that skip the command line
    options.dataDir = freshDir("badmode2");
    // This overload takes ready-made options, so no argument parsing can have refused the mode
    // first.
    EXPECT_EQ(runGame(options, cleaveGame(), Backends{}), 2);
}
