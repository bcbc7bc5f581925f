// The local analytics service: what it stores (read back with SQLite, types included), the checks
// and their result codes, the rate limit, and a store that cannot be used.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/services/analytics_service.h"
#include "platform/store/analytics_store.h"
#include "support/headless.h"
#include "support/scratch_dir.h"
#include "support/sqlite_rows.h"

namespace fs = std::filesystem;

namespace {

using test_support::queryRows;

// Sends events to the local analytics service and reads the database file back with SQL to see
// what was really stored. Service gives a test its own folder and a clock set by hand, so the rate
// limit can be tried without waiting. The expected codes show an order: a disabled or unusable
// store answers first, then invalid data, and only after that too many parameters or too many
// requests. Other tests damage the file before or during use and count the log lines and the files
// moved aside.
fs::path freshDir(const std::string& name) { return test_support::scratchDir("analytics_" + name); }


// Works through a connection of its own, as another program would. ASSERT needs a function
// returning void, and a failure there leaves only this helper, not the test that called it. error
// stays null on success, which sqlite3_free accepts.
void exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

struct Service {
    // The run's clock in seconds. It moves only when a test assigns it.
    double now = 0;
    fs::path file;
    std::unique_ptr<AnalyticsService> service;
    explicit Service(const std::string& name) : file(freshDir(name) / analyticsFileName) {
        // The clock function reads now through this, so a Service must not be moved. The service
        // is declared last and therefore destroyed first, while now still exists.
        service = std::make_unique<AnalyticsService>(file, [this] { return now; });
    }
};

}  // namespace

TEST(AnalyticsService, StoresEachEventWithItsTimeAndTypedParameters) {
    Service s("stored");
    ASSERT_TRUE(s.service->usable());
    s.now = 1.5;
    // The float is a whole number on purpose: it has to be stored as 3000.0, as plain 3000 would
    // read back as an integer.
    EXPECT_EQ(s.service->customEvent("Progress", {{"Score", 3000.0f}}), AnalyticsResult::Ok);
    s.now = 2.0;
    EXPECT_EQ(s.service->customEvent("Progress", {{"Combo", 12}}), AnalyticsResult::Ok);
    EXPECT_EQ(s.service->customEvent("Progress", {{"Stage", std::string("NewAge1")}}), AnalyticsResult::Ok);
    EXPECT_EQ(s.service->customEvent("GameStart"), AnalyticsResult::Ok);
    EXPECT_EQ(s.service->customEvent("Spot", Vector3{1.5f, -2, 0.25f}), AnalyticsResult::Ok);
    EXPECT_EQ(s.service->customEvent("Odd \"name\" \\ é", {{"k\"ey", std::string("va\\l\"ue")}}), AnalyticsResult::Ok);

    // The checks below use column positions: 3 is params, 4 its validity, 5 to 7 the JSON types of
    // Score, Combo and Stage, and 8 to 10 are x, y and z. json_type yields NULL for a key the
    // event does not have, and queryRows shows that as the text NULL.
    const auto rows = queryRows(s.file,
                            "SELECT id, run_seconds, name, params, json_valid(params), "
                            "json_type(params, '$.Score'), json_type(params, '$.Combo'), "
                            "json_type(params, '$.Stage'), x, y, z FROM events ORDER BY id");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "1.5", "Progress", "{\"Score\":3000.0}", "1", "real", "NULL",
                                                 "NULL", "NULL", "NULL", "NULL"}));
    EXPECT_EQ(rows[1][3], "{\"Combo\":12}");
    EXPECT_EQ(rows[1][6], "integer");
    EXPECT_EQ(rows[2][3], "{\"Stage\":\"NewAge1\"}");
    EXPECT_EQ(rows[2][7], "text");
    EXPECT_EQ(rows[3][3], "{}");
    // A position goes to the x, y and z columns and leaves params an empty object.
    EXPECT_EQ((std::vector<std::string>{rows[4][3], rows[4][8], rows[4][9], rows[4][10]}),
              (std::vector<std::string>{"{}", "1.5", "-2.0", "0.25"}));
    EXPECT_EQ(rows[5][2], "Odd \"name\" \\ é");   // bound, never spliced
    EXPECT_EQ(rows[5][4], "1");
    // json_each undoes the JSON escaping, so getting the same key and value back shows that quotes
    // and backslashes were escaped correctly on the way in.
    EXPECT_EQ(queryRows(s.file, "SELECT key, value FROM events, json_each(events.params) WHERE events.id = 6")[0],
              (std::vector<std::string>{"k\"ey", "va\\l\"ue"}));

    // Only the shape is checked: date, T, time with milliseconds, and Z for UTC.
    const std::regex iso(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");
    for (const auto& row : queryRows(s.file, "SELECT time FROM events")) EXPECT_TRUE(std::regex_match(row[0], iso)) << row[0];
}

TEST(AnalyticsService, FloatsAlwaysReadBackAsRealNumbers) {
    Service s("floats");
    // Whole numbers, both zeros, a very small and a very large value are the ones whose text could
    // most easily lose its decimal point or digits.
    const float values[] = {0.0f, -0.0f, 1.0f, 1500.0f, 0.1f, 12345678.0f, 1e-20f, -3.5f, 3e38f};
    for (const float v : values) EXPECT_EQ(s.service->customEvent("F", {{"v", v}}), AnalyticsResult::Ok);
    const auto rows = queryRows(s.file, "SELECT json_type(params, '$.v'), json_extract(params, '$.v') FROM events ORDER BY id");
    ASSERT_EQ(rows.size(), std::size(values));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], "real") << values[i];
        // The comparison is exact, so the stored text needs enough digits to restore the float.
        // Seven would turn 12345678 into 12345680.
        EXPECT_EQ(static_cast<float>(std::stod(rows[i][1])), values[i]);
    }
}

TEST(AnalyticsService, TheFirstFailingCheckGivesTheCode) {
    const std::string name100(100, 'n');
    const std::string name101(101, 'n');
    const std::string kana100 = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "あ";   // 100 characters, 300 bytes
        return s;
    }();
    AnalyticsParameters eleven;
    for (int i = 0; i < 11; ++i) eleven.emplace("k" + std::to_string(i), i);
    AnalyticsParameters ten;
    for (int i = 0; i < 10; ++i) ten.emplace("k" + std::to_string(i), i);
    // This set breaks two rules at once, too many entries and a line break in a key, so its result
    // shows which check comes first.
    AnalyticsParameters elevenBad = eleven;
    elevenBad.emplace("bad\n", 1);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        const char* what;
        std::string name;
        AnalyticsParameters params;
        AnalyticsResult result;
    };
    // The size limit adds the bytes of the event name, the keys and the values as text: 1 + 1 +
    // 498 = 500 still passes, and one more is refused. The name's own limit counts characters
    // instead, so 100 characters of 3 bytes are accepted.
    const Case cases[] = {
        {"a name of 100 characters", name100, {}, AnalyticsResult::Ok},
        {"100 characters of 3 bytes", kana100, {}, AnalyticsResult::Ok},
        {"an empty name", "", {}, AnalyticsResult::InvalidData},
        {"a name of 101 characters", name101, {}, AnalyticsResult::InvalidData},
        {"a line break in the name", "Game\nStart", {}, AnalyticsResult::InvalidData},
        {"DEL in the name", "Game\x7fStart", {}, AnalyticsResult::InvalidData},
        {"a C1 control in the name", "Game\xc2\x85Start", {}, AnalyticsResult::InvalidData},
        {"invalid UTF-8 in the name", "Game\xff", {}, AnalyticsResult::InvalidData},
        {"an overlong encoding", "\xc0\xafx", {}, AnalyticsResult::InvalidData},
        {"a surrogate", "\xed\xa0\x80", {}, AnalyticsResult::InvalidData},
        {"an empty key", "E", {{"", 1}}, AnalyticsResult::InvalidData},
        {"a tab in a text value", "E", {{"k", std::string("a\tb")}}, AnalyticsResult::InvalidData},
        {"invalid UTF-8 in a text value", "E", {{"k", std::string("\xe3\x81")}}, AnalyticsResult::InvalidData},
        {"an empty text value", "E", {{"k", std::string()}}, AnalyticsResult::Ok},
        {"an infinite float", "E", {{"k", inf}}, AnalyticsResult::InvalidData},
        {"a NaN", "E", {{"k", nan}}, AnalyticsResult::InvalidData},
        {"ten parameters", "E", ten, AnalyticsResult::Ok},
        {"eleven parameters", "E", eleven, AnalyticsResult::TooManyItems},
        {"eleven, one invalid: invalid first", "E", elevenBad, AnalyticsResult::InvalidData},
        {"500 bytes in all", "E", {{"k", std::string(498, 'v')}}, AnalyticsResult::Ok},
        {"501 bytes in all", "E", {{"k", std::string(499, 'v')}}, AnalyticsResult::SizeLimitReached},
        {"numbers count as their text", "E", {{"k", std::string(490, 'v')}, {"n", 12345678.0f}},
         AnalyticsResult::SizeLimitReached},   // 1 + 1 + 490 + 1 + 12 bytes
    };
    Service s("checks");
    int stored = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(s.service->customEvent(c.name, c.params), c.result) << c.what;
        if (c.result == AnalyticsResult::Ok) ++stored;
        // Counting the rows after every call shows that a refused event leaves nothing behind and
        // an accepted one adds exactly one row.
        EXPECT_EQ(queryRows(s.file, "SELECT count(*) FROM events")[0][0], std::to_string(stored)) << c.what;
    }
    // Coordinates must be finite just like float parameters, and one bad component is enough to
    // refuse the event.
    EXPECT_EQ(s.service->customEvent("P", Vector3{0, nan, 0}), AnalyticsResult::InvalidData);
    EXPECT_EQ(s.service->customEvent("P", Vector3{inf, 0, 0}), AnalyticsResult::InvalidData);
    EXPECT_EQ(queryRows(s.file, "SELECT count(*) FROM events")[0][0], std::to_string(stored));
}

TEST(AnalyticsService, AHundredAndFirstEventWithinAMinuteIsRefused) {
    Service s("rate");
    for (int i = 0; i < 100; ++i) {
        s.now = 10 + i * 0.1;   // 10.0 ... 19.9
        ASSERT_EQ(s.service->customEvent("E"), AnalyticsResult::Ok) << i;
    }
    // The first event, at 10.0, is 59.99 s old, so all 100 still count.
    s.now = 69.99;
    EXPECT_EQ(s.service->customEvent("E"), AnalyticsResult::TooManyRequests);
    EXPECT_EQ(s.service->customEvent("bad\n"), AnalyticsResult::InvalidData);   // other checks come first
    s.now = 70.0;   // the first is exactly 60 s old: it no longer counts
    EXPECT_EQ(s.service->customEvent("E"), AnalyticsResult::Ok);
    // At 70.0 only the event of 10.0 has dropped out. The one just accepted took its place, and
    // the next, from 10.1, is still too young.
    EXPECT_EQ(s.service->customEvent("E"), AnalyticsResult::TooManyRequests);
    // 100 events and the one at 70.0 make 101. The refused ones were not stored.
    EXPECT_EQ(queryRows(s.file, "SELECT count(*) FROM events")[0][0], "101");
}

TEST(AnalyticsService, DisabledAnswersAnalyticsDisabledAndMakesNoFile) {
    const fs::path dir = freshDir("disabled");
    // This form takes neither a path nor a clock, so the service has nowhere to write.
    AnalyticsService s(AnalyticsService::Disabled{});
    EXPECT_EQ(s.customEvent("GameStart"), AnalyticsResult::AnalyticsDisabled);
    EXPECT_EQ(s.customEvent("bad\n"), AnalyticsResult::AnalyticsDisabled);   // the first check
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(AnalyticsService, AnUnusableStoreIsMovedAsideAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& f) { std::ofstream(f) << "this is not a database, it is a text file...."; }},
        {"a foreign events table", [](const fs::path& f) { exec(f, "CREATE TABLE events(id INTEGER, what TEXT)"); }},
        {"an events view", [](const fs::path& f) { exec(f, "CREATE VIEW events AS SELECT 1 AS id"); }},
        {"a column left nullable",
         [](const fs::path& f) {
             // Here time lacks NOT NULL. Comparing column names alone would accept this table, so
             // the check of the store has to look at the constraints as well.
             exec(f, "CREATE TABLE events(id INTEGER PRIMARY KEY, time TEXT, run_seconds REAL NOT NULL, "
                     "name TEXT NOT NULL, params TEXT NOT NULL, x REAL, y REAL, z REAL)");
         }},
    };
    for (const Case& c : cases) {
        // All the cases share one folder name, so it must come back empty each time, or files
        // moved aside by earlier cases would raise the count below.
        const fs::path dir = freshDir("aside");
        const fs::path file = dir / analyticsFileName;
        c.spoil(file);
        // The capture has to exist before the service, because the store is checked and replaced
        // while the service is constructed.
        Capture cap;
        AnalyticsService s(file, [] { return 0.0; });
        ASSERT_TRUE(s.usable()) << c.what;
        ASSERT_EQ(cap.log().size(), 1u) << c.what;
        EXPECT_NE(cap.log()[0].find("analytics: "), std::string::npos);
        EXPECT_NE(cap.log()[0].find("moved it to"), std::string::npos) << cap.log()[0];
        EXPECT_EQ(s.customEvent("After"), AnalyticsResult::Ok);
        int aside = 0;
        // rfind with start position 0 can match only at the beginning, so this counts names that
        // start with the store's file name and .corrupt-.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(std::string(analyticsFileName) + ".corrupt-", 0) == 0) ++aside;
        EXPECT_EQ(aside, 1) << c.what;
        // The event sent after the replacement is in a new file under the original name, so the
        // game loses no events from then on.
        EXPECT_EQ(queryRows(file, "SELECT name FROM events")[0][0], "After");
    }
}

TEST(AnalyticsService, AStoreThatCannotBeMadeAnswersNotInitialized) {
    const fs::path dir = freshDir("blocked");
    std::ofstream(dir / "file") << "x";   // a folder cannot be made under a file
    Capture cap;
    AnalyticsService s(dir / "file" / analyticsFileName, [] { return 0.0; });
    // Failing to make the store does not throw: the service is constructed, reports the trouble in
    // one line and stays unusable.
    EXPECT_FALSE(s.usable());
    ASSERT_EQ(cap.log().size(), 1u);
    EXPECT_NE(cap.log()[0].find("analytics: "), std::string::npos);
    EXPECT_EQ(s.customEvent("E"), AnalyticsResult::NotInitialized);
    // An empty name would otherwise be InvalidData, so this code shows that the store is looked at
    // first.
    EXPECT_EQ(s.customEvent(""), AnalyticsResult::NotInitialized);   // before the data checks
}

TEST(AnalyticsService, AFailedInsertAnswersNotInitializedWithOneLine) {
    Service s("insert");
    ASSERT_EQ(s.service->customEvent("Before"), AnalyticsResult::Ok);
    // The service keeps its own connection open meanwhile, so it learns of the missing table only
    // when the next insert fails.
    exec(s.file, "DROP TABLE events");   // another program wrecks the store under the running game
    Capture cap;
    EXPECT_EQ(s.service->customEvent("Lost"), AnalyticsResult::NotInitialized);
    EXPECT_EQ(s.service->customEvent("Lost"), AnalyticsResult::NotInitialized);
    // Two events failed but only the first is reported, which keeps a broken store from filling
    // the log. The line names the event that was lost.
    ASSERT_EQ(cap.log().size(), 1u);
    EXPECT_NE(cap.log()[0].find("analytics: "), std::string::npos);
    EXPECT_NE(cap.log()[0].find("Lost"), std::string::npos);
}

TEST(AnalyticsService, ValueTextIsTheGeneralFormatWithSevenDigits) {
    struct Case {
        AnalyticsValue value;
        const char* text;
    };
    // 1234567 fits in seven digits and is written out, while 12345678 is rounded to 1.234568e+07.
    // Whole floats get no decimal point here, unlike in the stored JSON. This is the text whose
    // length counts towards the size limit.
    const Case cases[] = {
        {1500.0f, "1500"},       {0.5f, "0.5"},          {12345678.0f, "1.234568e+07"}, {3000.0f, "3000"},
        {0.1f, "0.1"},           {-2.25f, "-2.25"},      {1234567.0f, "1234567"},       {1e-5f, "1e-05"},
        {0.0f, "0"},             {150, "150"},           {-7, "-7"},                    {std::string("Value"), "Value"},
        {std::string("あ"), "あ"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnalyticsService::valueText(c.value), c.text);
}

TEST(AnalyticsService, AMinuteOfTheRunsClockIsAMinuteWhateverTheTicks) {
    Service s("ticks");
    for (int i = 0; i < 100; ++i) {
        s.now = (7 + i) / 60.0;   // one event a frame at 60 Hz, from tick 7 on
        ASSERT_EQ(s.service->customEvent("E"), AnalyticsResult::Ok);
    }
    // One tick short of a minute: the first event is 3599 ticks old, about 59.98 s, and still
    // counts.
    s.now = (7 + 3600 - 1) / 60.0;
    EXPECT_EQ(s.service->customEvent("E"), AnalyticsResult::TooManyRequests);
    // Neither 7/60 nor 3607/60 is exact in binary, so their difference may miss 60 by a rounding
    // error. The limit must still treat 3600 ticks as a full minute, or the result would depend on
    // the tick at which the events began.
    s.now = (7 + 3600) / 60.0;   // the first is 3600 ticks old
    EXPECT_EQ(s.service->customEvent("E"), AnalyticsResult::Ok);
}
