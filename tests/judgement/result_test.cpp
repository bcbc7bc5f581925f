// Full runs of a test song into the result screen: records merged, saved, shown, and reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>
#include <vector>

#include <sqlite3.h>

#include "orvo/call_recorder.h"
#include "platform/services/analytics_service.h"
#include "platform/store/prefs_store.h"
#include "song_fixture.h"
#include "support/scratch_dir.h"

using namespace judgement_test;
namespace fs = std::filesystem;

namespace {

// Plays planned songs to their end and compares the result scene's texts, the stored records, the
// trace lines and the recorded platform calls with worked numbers. playSong fills the shared
// settings(), builds a new engine on the prefs file in the test's directory, and returns the texts
// of "Result"; stored then reopens that file. Runs given the same directory build on one another's
// records, so their order matters. A Capture or CallRecorder has to exist before the run it
// observes. A hit scores 150, and with a gauge of 20 the clear state is 1 from 14 hits and 2 at
// 20.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Tests pass different names, so the records of one test do not raise the bests of another.
fs::path freshDir(const std::string& name) { return test_support::scratchDir("records_" + name); }

// Holds copies of the texts, because the scene objects that own them go away with the engine when
// playSong returns.
struct Shown {
    std::string score, highscore, combo, maxcombo, miss;
};

// Plays `events` in the song scene registered as `songName`, on the store in `dir`, into "Result".
Shown playSong(const fs::path& dir, const std::string& events, float gaugeMax = 20,
               const std::string& songName = "NewAge1", const std::optional<std::string>& commitFailure = {}) {
    // settings() is one static object for the whole program, so it is reset first; otherwise a
    // plan or clip length from an earlier run would carry over.
    settings() = SongSettings{};
    settings().plan = sequence(events);
    settings().gaugeMax = gaugeMax;
    // Frame 128 at 64 frames a second is fixed step 100, so there are 50 steps a second and 1.5 s
    // gives 75 of them, enough for plans of up to 20 events.
    settings().clipSeconds = 1.5f;
    TestEngine t(64);
    t.engine.setPrefs(PrefsStore::open(dir / "prefs.sqlite3"));
    // Set before the song starts, so that the commit made for the result already fails.
    if (commitFailure) t.engine.prefs()->setCommitFailureForTest(commitFailure);
    t.scene(songName, buildSong);
    t.scene("Result", buildResult);
    t.start(songName);
    // The scene name alone is not enough: the loop also waits until the result scene has run a
    // frame, so its texts are filled in. The limit of 2000 frames turns a song that never ends
    // into a failed expectation instead of a hang.
    for (int i = 0; i < 2000 && !(t.engine.sceneName() == "Result" && t.engine.sceneFrames() > 0); ++i) t.frames(1);
    EXPECT_EQ(t.engine.sceneName(), "Result");
    Shown s{textOf(t.engine, "ScoreText"), textOf(t.engine, "HighScoreText"), textOf(t.engine, "ComboText"),
            textOf(t.engine, "MaxComboText"), textOf(t.engine, "MissText")};
    // Has to come before the return, which destroys the engine: the records still pending are
    // written on that way out.
    if (commitFailure) t.engine.prefs()->setCommitFailureForTest(std::nullopt);
    return s;
}

// What the three keys of one stage and difficulty hold. Missing keys read as -1, a value that no
// score, combo or clear state in these runs takes.
struct Stored {
    float hs;
    int mc, cb;
    // Derived by reading the score key as an int: getting the default -7 back means that no int is
    // stored there. A missing key gives -7 too, so the flag is checked together with hs.
    bool hsIsFloat;
};

// Opens a store of its own on the file, so it sees what reached the disk and not what the engine
// of the run held in memory.
Stored stored(const fs::path& dir, const std::string& prefix) {
    auto store = PrefsStore::open(dir / "prefs.sqlite3");
    return Stored{store->getFloat(prefix + "HS", -1), store->getInt(prefix + "MC", -1),
                  store->getInt(prefix + "CB", -1), store->getInt(prefix + "HS", -7) == -7};
}

}  // namespace

TEST(Records, ARunIsMergedIntoTheStoredRecordsWhichOnlyRise) {
    const fs::path dir = freshDir("merge");
    const std::string first = repeat('H', 12) + "M" + repeat('H', 5);   // 2550, combo 12, 17 of 20: cleared
    Shown s = playSong(dir, first);
    EXPECT_EQ(s.score, "2550");
    EXPECT_EQ(s.highscore, "2550");
    EXPECT_EQ(s.combo, "12");
    EXPECT_EQ(s.maxcombo, "12");
    EXPECT_EQ(s.miss, "1");
    // "S1E" is the key prefix of the scene "NewAge1"; the suffixes HS, MC and CB are added to it.
    Stored r = stored(dir, "S1E");
    EXPECT_EQ(r.hs, 2550.0f);
    EXPECT_TRUE(r.hsIsFloat);
    EXPECT_EQ(r.mc, 12);
    // 17 of 20 hits is 85 percent of the gauge: past the 70 percent that clears, short of full,
    // hence 1.
    EXPECT_EQ(r.cb, 1);

    // A worse run shows its own values beside the bests and changes no key.
    s = playSong(dir, repeat('H', 5));
    EXPECT_EQ(s.score, "750");
    EXPECT_EQ(s.highscore, "2550");
    EXPECT_EQ(s.combo, "5");
    EXPECT_EQ(s.maxcombo, "12");
    r = stored(dir, "S1E");
    EXPECT_EQ(r.hs, 2550.0f);
    EXPECT_EQ(r.mc, 12);
    EXPECT_EQ(r.cb, 1);

    // A higher combo with a lower score raises the combo only.
    s = playSong(dir, repeat('H', 14));
    // 14 hits make 2100 points, below the 2550 on record, while their streak of 14 beats the
    // stored 12. The two records are merged independently.
    EXPECT_EQ(s.highscore, "2550");
    EXPECT_EQ(s.maxcombo, "14");
    r = stored(dir, "S1E");
    EXPECT_EQ(r.hs, 2550.0f);
    EXPECT_EQ(r.mc, 14);

    // A full gauge stores 2; later runs with 1 or 0 keep it.
    playSong(dir, repeat('H', 20));
    EXPECT_EQ(stored(dir, "S1E").cb, 2);
    // 15 of 20 gives clear state 1 and the empty plan gives 0, so both runs offer a lower state
    // than the stored 2.
    playSong(dir, repeat('H', 15));
    playSong(dir, "");
    EXPECT_EQ(stored(dir, "S1E").cb, 2);
    // The full-gauge run also set the score record: 20 hits at 150.
    EXPECT_EQ(stored(dir, "S1E").hs, 3000.0f);
}

TEST(Records, TheyOutliveTheProcessAndFollowTheSceneRow) {
    const fs::path dir = freshDir("restart");
    playSong(dir, repeat('H', 3));
    // A fresh engine and store on the same data directory shows the best.
    const Shown s = playSong(dir, "H");
    // The second run scores 150, so 450 can come only from the file that the first engine left
    // behind.
    EXPECT_EQ(s.highscore, "450");
    // Stage 8 on Easy writes its own keys.
    playSong(dir, repeat('H', 4), 20, "ReLoad1");
    EXPECT_EQ(stored(dir, "S8E").hs, 600.0f);
    // The 600 points of the other stage must not leak into this key, although both runs used the
    // same store.
    EXPECT_EQ(stored(dir, "S1E").hs, 450.0f);
}

TEST(Records, ASceneWithoutARowWritesNoKeyButSavesAndReports) {
    const fs::path dir = freshDir("norow");
    // Both observers are created before the run, since the events are sent while playSong is still
    // inside the result scene.
    Orvo::CallRecorder rec;
    Capture cap;
    const Shown s = playSong(dir, repeat('H', 2), 20, "Sandbox");
    EXPECT_EQ(s.highscore, "300");   // against a best of 0
    auto store = PrefsStore::open(dir / "prefs.sqlite3");
    // Checks that an unknown scene does not fall back to the keys of the first stage.
    EXPECT_FALSE(store->hasKey("S1EHS"));
    const auto result = cap.events("result");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(traceValue(result[0], "saved"), "0");
    EXPECT_EQ(traceValue(result[0], "stage"), "Sandbox");
    int progress = 0;
    for (const auto& c : rec.calls())
        if (c.kind == Orvo::RecordedCall::Kind::TrackEvent && c.eventName == "Progress") ++progress;
    // The count is the same as for a scene that has a row: reporting does not depend on having
    // keys to write.
    EXPECT_EQ(progress, 5);
}

TEST(Records, TheResultScreenSendsFiveTypedProgressEvents) {
    const fs::path dir = freshDir("progress");
    playSong(dir, repeat('H', 20));   // stores badge 2
    // Created after the first run, so that the five events counted below belong to the failed run
    // alone.
    Orvo::CallRecorder rec;
    Capture cap;
    playSong(dir, repeat('H', 3) + "M");   // a failed run
    std::vector<const Orvo::RecordedCall*> events;
    for (const auto& c : rec.calls())
        if (c.kind == Orvo::RecordedCall::Kind::TrackEvent) events.push_back(&c);
    // Stops the test here on a wrong count, because the loop and the lambda below index five
    // entries. Tracked events of another name would also be counted and fail it.
    ASSERT_EQ(events.size(), 5u);
    const char* names[] = {"Stage", "Score", "Combo", "Miss", "Clear"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[static_cast<std::size_t>(i)]->eventName, "Progress");
        ASSERT_EQ(events[static_cast<std::size_t>(i)]->parameters.size(), 1u);
        EXPECT_EQ(events[static_cast<std::size_t>(i)]->parameters.begin()->first, names[i]);
    }
    // Each event carries a single parameter, as asserted above, so begin() is the whole payload.
    const auto value = [&](int i) { return events[static_cast<std::size_t>(i)]->parameters.begin()->second; };
    // std::get throws when the variant holds another type, so these lines check the type of each
    // parameter as well as its value.
    EXPECT_EQ(std::get<std::string>(value(0)), "NewAge1");
    EXPECT_EQ(std::get<float>(value(1)), 450.0f);
    EXPECT_EQ(std::get<int>(value(2)), 3);
    EXPECT_EQ(std::get<int>(value(3)), 1);
    EXPECT_EQ(std::get<int>(value(4)), 0);   // the run's state, not the stored badge 2
    const auto& r = cap.events("result");
    ASSERT_EQ(r.size(), 1u);
    // The trace carries both numbers: badge is the stored best from the 20-hit run, clear the
    // outcome of this run with 3 of 20.
    EXPECT_EQ(traceValue(r[0], "badge"), "2");
    EXPECT_EQ(traceValue(r[0], "clear"), "0");
}

TEST(Records, TheSongShowsTheBannerAndTheResultSwapsItForTheInterstitialBeforeItsEvents) {
    using K = Orvo::RecordedCall::Kind;
    const fs::path dir = freshDir("adverts");
    Orvo::CallRecorder rec;
    playSong(dir, repeat('H', 2));
    // The calls are flattened into one list of strings so that a single comparison covers their
    // order, their number and the event names.
    std::vector<std::string> calls;
    for (const auto& c : rec.calls()) {
        switch (c.kind) {
            case K::ShowInterstitial: calls.emplace_back("ShowInterstitial"); break;
            case K::ShowRewardedVideo: calls.emplace_back("ShowRewardedVideo"); break;
            case K::ShowBanner: calls.emplace_back("ShowBanner"); break;
            case K::HideBanner: calls.emplace_back("HideBanner"); break;
            case K::TrackEvent: calls.push_back("TrackEvent " + c.eventName); break;
        }
    }
    const std::vector<std::string> expected{"ShowBanner",          "HideBanner",          "ShowInterstitial",
                                            "TrackEvent Progress", "TrackEvent Progress", "TrackEvent Progress",
                                            "TrackEvent Progress", "TrackEvent Progress"};
    ASSERT_EQ(calls, expected) << "the song scene's banner, then the result's swap, then its events";
    // Position 2 is the third entry of the expected list; the ASSERT above has made sure that this
    // many calls were recorded.
    EXPECT_EQ(rec.calls()[2].index, 0) << "the interstitial of placement 0";
}

// 9999999 is the largest whole score that fits in seven digits. 12345678 has eight, so it is
// rounded to 1.234568 and gets an exponent. Whole numbers show no decimal point or trailing zeros.
TEST(Records, AScoreShowsSevenSignificantDigitsBeforeItTurnsToAnExponent) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {{1234500.0f, "1234500"},
                 {9999999.0f, "9999999"},
                 {12345678.0f, "1.234568e+07"},
                 {450.0f, "450"},
                 {0.0f, "0"}};
    for (const auto& c : cases) EXPECT_EQ(Result::formatScore(c.value), c.shown) << c.value;
}

TEST(Records, AFailedCommitLosesNoRecord) {
    const fs::path dir = freshDir("diskfull");
    Capture cap;
    const Shown s = playSong(dir, repeat('H', 6), 20, "NewAge1", std::string("disk full"));
    // 6 hits at 150. The display takes the merged best even though the commit failed.
    EXPECT_EQ(s.highscore, "900");   // still shown
    bool logged = false;
    for (const auto& l : cap.log())
        if (l.rfind("prefs:", 0) == 0 && l.find("disk full") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
    // The pending records were written at exit, once the store could commit again.
    EXPECT_EQ(stored(dir, "S1E").hs, 900.0f);
    EXPECT_EQ(stored(dir, "S1E").mc, 6);
}

// The trace line is written during the result scene. In the failed-commit case it therefore says
// 0, even though the pending records can still be written when the engine goes.
TEST(Records, TheResultTraceSaysSavedOnlyWhenTheRunsRecordsReachedTheDisk) {
    struct Case {
        const char* what;
        bool folderInPlaceOfTheFile;
        std::optional<std::string> commitFailure;
        const char* saved;
    };
    const Case cases[] = {
        {"a store that commits", false, std::nullopt, "1"},
        {"a failed commit", false, std::string("disk full"), "0"},
        {"a store kept in memory", true, std::nullopt, "0"},
    };
    for (const Case& c : cases) {
        const fs::path dir = freshDir("saved");
        // A directory under the file's name keeps the database from being opened there, which
        // forces the store into memory.
        if (c.folderInPlaceOfTheFile) fs::create_directory(dir / "prefs.sqlite3");
        Capture cap;
        playSong(dir, repeat('H', 2), 20, "NewAge1", c.commitFailure);
        const auto result = cap.events("result");
        ASSERT_EQ(result.size(), 1u) << c.what;
        EXPECT_EQ(traceValue(result[0], "saved"), c.saved) << c.what;
    }
}

// The outcome hangs on one hit: 14 of 20 is exactly the 70 percent that clears, while 13 of 20 is
// 65 percent and would leave clear at 0. The clear state therefore has to be read after the fixed
// step of the closing frame. Frame 127 stands at 1.984 s, before the clip's end, and frame 128 at
// 2.0 s, after it.
TEST(Records, AHitInTheLastFixedStepBeforeTheEndIsInTheClearState) {
    const fs::path dir = freshDir("laststep");
    // A 1.99 s clip ends in frame 128, whose one fixed step is step 100: the 14th hit of 20 lands there.
    settings() = SongSettings{};
    auto plan = sequence(repeat('H', 13));
    // sequence fills steps 1 to 13; the last hit is placed by hand, far behind them.
    plan[100] = "H";
    settings().plan = plan;
    settings().gaugeMax = 20;
    settings().clipSeconds = 1.99f;
    Capture cap;
    TestEngine t(64);
    t.engine.setPrefs(PrefsStore::open(dir / "prefs.sqlite3"));
    t.scene("NewAge1", buildSong);
    t.scene("Result", buildResult);
    t.start("NewAge1");
    for (int i = 0; i < 400 && t.engine.sceneName() != "Result"; ++i) t.frames(1);
    ASSERT_EQ(cap.events("hit").size(), 14u);
    EXPECT_EQ(traceValue(cap.events("hit").back(), "step"), "100");
    // Pins the timing the test relies on: if the song ended in another frame, the hit at step 100
    // would no longer be in the closing one.
    EXPECT_EQ(traceValue(cap.events("unload").back(), "frame"), "128");
    ASSERT_EQ(cap.events("result").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("result")[0], "clear"), "1");
}

// Follows the events through the real service into its database and reads them back with plain
// SQLite calls, independent of the service's own code.
TEST(Records, TheProgressEventsReachTheAnalyticsTableWithTheirTypes) {
    const fs::path dir = freshDir("analytics");
    settings() = SongSettings{};
    settings().plan = sequence(repeat('H', 3));
    settings().gaugeMax = 20;
    settings().clipSeconds = 1.5f;
    {
        TestEngine t(64);
        t.engine.setPrefs(PrefsStore::open(dir / "prefs.sqlite3"));
        Engine* e = &t.engine;
        // The module is added before the song starts, so it is in place when the result scene
        // sends its events. Its clock reads the engine's real time through the pointer.
        t.engine.addModule<AnalyticsService>(dir / "analytics.sqlite3", [e] { return e->realTime(); });
        t.scene("NewAge1", buildSong);
        t.scene("Result", buildResult);
        t.start("NewAge1");
        for (int i = 0; i < 400 && t.engine.sceneName() != "Result"; ++i) t.frames(1);
        ASSERT_EQ(t.engine.sceneName(), "Result");
    }
    // The block above has ended, so the engine and its service are gone before the database is
    // read.
    sqlite3* db = nullptr;
    // Read-only mode does not create a missing file, so a service that wrote nothing to this path
    // fails here.
    ASSERT_EQ(sqlite3_open_v2((dir / "analytics.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // json_type gives SQL NULL for a path that is absent, so of the five type columns only the one
    // matching the event's parameter is filled.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT name, json_type(params, '$.Stage'), json_type(params, '$.Score'),"
                                 " json_type(params, '$.Combo'), json_type(params, '$.Miss'),"
                                 " json_type(params, '$.Clear'), params FROM events ORDER BY id",
                                 -1, &st, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Null columns are skipped, which leaves the name, one type and the raw JSON, as in
        // "Progress real" followed by {"Score":450.0}.
        for (int c = 1; c <= 5; ++c)
            if (const unsigned char* v = sqlite3_column_text(st, c)) row += std::string(" ") + reinterpret_cast<const char*>(v);
        row += std::string(" ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
        rows.push_back(row);
    }
    // The statement is finalized first because sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    const std::vector<std::string> expected = {
        R"(Progress text {"Stage":"NewAge1"})", R"(Progress real {"Score":450.0})", R"(Progress integer {"Combo":3})",
        R"(Progress integer {"Miss":0})", R"(Progress integer {"Clear":0})"};
    EXPECT_EQ(rows, expected);
}
