// OrvoAnalyticsUtility::TrackEvent: one event, one log line and one trace line, through the real
// analytics service, the recorder, or no service at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "orvo/call_recorder.h"
#include "orvo/orvo_analytics_utility.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using Orvo::CallRecorder;
using Orvo::OrvoAnalyticsUtility;

namespace {

// Only text, int and float make an event value: bool, double and the like must not compile.
template <class T>
constexpr bool makesValue = std::is_constructible_v<Orvo::EventValue, T>;
// These asserts fail the build rather than the test run. The rejected types would otherwise
// convert without a word: a double could lose digits as a float, and a bool could turn up as the
// int 1. Text is accepted both as a literal and as a std::string.
static_assert(makesValue<const char*> && makesValue<std::string> && makesValue<int> && makesValue<float>);
static_assert(!makesValue<bool> && !makesValue<double> && !makesValue<long> && !makesValue<char> &&
              !makesValue<unsigned>);

// A started engine with the analytics service on a scratch file. The module's clock captures this,
// so an object must stay where it was built: a copy or a move would leave the lambda pointing at
// the old one. The name keeps the scratch directories of different tests apart.
struct EngineWithAnalytics {
    TestEngine t;
    fs::path file;
    explicit EngineWithAnalytics(const std::string& name) {
        const fs::path dir = test_support::scratchDir("track_" + name) / "data";   // made by the service
        file = dir / analyticsFileName;
        // The service is added before start, so it is already there when the scene runs. It reads
        // the time through the lambda when it needs it, not once here.
        t.engine.addModule<AnalyticsService>(file, [this] { return t.engine.realTime(); });
        t.scene("S", [](Scene&) {});
        t.start("S");
    }
};

}  // namespace

// Seven calls go through the text, int, float, position and name-only forms, and the whole log is
// compared at once, so a missing, extra or reordered line fails too.
TEST(TrackEvent, WritesOneLineInEachOverloadsFormat) {
    EngineWithAnalytics e("lines");
    Capture cap;
    OrvoAnalyticsUtility::TrackEvent("CustomEventName", "EvantName", "Value");
    OrvoAnalyticsUtility::TrackEvent("GameStart");
    // The position does not show in the log line, which reads like that of an event without
    // parameters.
    OrvoAnalyticsUtility::TrackEvent("Spot", Vector3{1, 2, 3});
    OrvoAnalyticsUtility::TrackEvent("Progress", "Score", 1500.0f);
    OrvoAnalyticsUtility::TrackEvent("Progress", "Combo", 12);
    // Floats are written with at most seven significant digits: 12345678 becomes 1.234568e+07,
    // while 1500 and 0.5 keep their plain form without trailing zeros.
    OrvoAnalyticsUtility::TrackEvent("Progress", "Score", 12345678.0f);
    OrvoAnalyticsUtility::TrackEvent("Progress", "Score", 0.5f);
    EXPECT_EQ(cap.log(), (std::vector<std::string>{
                             "<Analytics Event> CustomEventName / EvantName : Value / Result = Ok",
                             "<Analytics Event> GameStart / Result = Ok",
                             "<Analytics Event> Spot / Result = Ok",
                             "<Analytics Event> Progress / Score : 1500 / Result = Ok",
                             "<Analytics Event> Progress / Combo : 12 / Result = Ok",
                             "<Analytics Event> Progress / Score : 1.234568e+07 / Result = Ok",
                             "<Analytics Event> Progress / Score : 0.5 / Result = Ok",
                         }));
    // An assertion rather than an expectation, because the next lines index into the list.
    ASSERT_EQ(cap.events("event").size(), 7u);
    EXPECT_EQ(traceValue(cap.events("event")[0], "name"), "CustomEventName");
    EXPECT_EQ(traceValue(cap.events("event")[0], "result"), "Ok");
}

TEST(TrackEvent, LogsTheResultNameOfARefusal) {
    EngineWithAnalytics e("refused");
    Capture cap;
    // The empty name is refused, yet the line is still written. Nothing stands between the two
    // spaces after the tag, which is why the expected text has a double space.
    OrvoAnalyticsUtility::TrackEvent("", "k", 1);
    OrvoAnalyticsUtility::TrackEvent("E", "k", std::string(600, 'v'));
    EXPECT_EQ(cap.log()[0], "<Analytics Event>  / k : 1 / Result = InvalidData");
    // The long value makes the line unwieldy to spell out, so just its end is compared. The
    // expected ending has 28 characters: 12 for " / Result = " and 16 for the name of the result.
    EXPECT_EQ(cap.log()[1].substr(cap.log()[1].size() - 28), " / Result = SizeLimitReached");
}

TEST(TrackEvent, ControlCharactersAreEscapedSoAnEventIsOneLine) {
    CallRecorder rec;   // no store needed: this is about the line
    Capture cap;
    // Newline and tab get their short escapes; other control characters become \x and two
    // upper-case hex digits, so the carriage return reads \x0D and the delete character \x7F. The
    // UTF-8 letter passes unchanged, and so does the backslash followed by n at the end of the
    // value.
    OrvoAnalyticsUtility::TrackEvent("Evil\n<Analytics Event> Forged", "k\tey", "v\x01\x7f\rあ\\n");
    OrvoAnalyticsUtility::TrackEvent("Two\nLines");
    // Two events with newlines inside them still give two lines, so a name cannot start a line
    // that looks like another event.
    ASSERT_EQ(cap.log().size(), 2u);
    EXPECT_EQ(cap.log()[0],
              "<Analytics Event> Evil\\n<Analytics Event> Forged / k\\tey : v\\x01\\x7F\\x0Dあ\\n / Result = Ok");
    EXPECT_EQ(cap.log()[1], "<Analytics Event> Two\\nLines / Result = Ok");
    // The recorder still gets the texts as they were.
    EXPECT_EQ(rec.calls()[1].eventName, "Two\nLines");
}

TEST(TrackEvent, TheTraceNameIsPercentEncoded) {
    CallRecorder rec;
    Capture cap;
    // A trace line is made of key=value fields split by spaces, so a raw space in the name would
    // cut the value short. The percent sign has to be encoded as well, or %25 and % could not be
    // told apart when read back.
    OrvoAnalyticsUtility::TrackEvent("Game Start%\n");
    ASSERT_EQ(cap.events("event").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("event")[0], "name"), "Game%20Start%25%0A");
}

TEST(TrackEvent, WithoutAnAnalyticsServiceTheResultIsNotInitialized) {
    TestEngine t;
    t.scene("S", [](Scene&) {});
    t.start("S");
    Capture cap;
    // The engine is running but has no analytics module. The call must neither fail nor stay
    // silent: it logs its line with a result that says so.
    OrvoAnalyticsUtility::TrackEvent("GameStart");
    EXPECT_EQ(cap.log(), std::vector<std::string>{"<Analytics Event> GameStart / Result = NotInitialized"});
}

TEST(TrackEvent, TheRecorderKeepsTypesAndAnswersWhatItIsTold) {
    CallRecorder rec;
    // The answer is set before the calls and holds for those that follow. A refusal does not keep
    // the recorder from storing the call, as the count of four below shows.
    rec.setEventResult(AnalyticsResult::TooManyRequests);
    Capture cap;
    OrvoAnalyticsUtility::TrackEvent("Progress", "Stage", "NewAge1");
    OrvoAnalyticsUtility::TrackEvent("Progress", "Score", 3000.0f);
    OrvoAnalyticsUtility::TrackEvent("Progress", "Miss", 2);
    OrvoAnalyticsUtility::TrackEvent("Spot", Vector3{1, 2, 3});
    ASSERT_EQ(rec.calls().size(), 4u);
    // std::get throws when the variant holds another type, so these three lines check the stored
    // type as well as the value. The text passed as a literal is kept as a std::string, so it does
    // not depend on the caller's memory.
    EXPECT_EQ(std::get<std::string>(rec.calls()[0].parameters.at("Stage")), "NewAge1");
    EXPECT_EQ(std::get<float>(rec.calls()[1].parameters.at("Score")), 3000.0f);
    EXPECT_EQ(std::get<int>(rec.calls()[2].parameters.at("Miss")), 2);
    EXPECT_EQ(rec.calls()[3].position, (Vector3{1, 2, 3}));
    EXPECT_EQ(cap.log()[1], "<Analytics Event> Progress / Score : 3000 / Result = TooManyRequests");
}
