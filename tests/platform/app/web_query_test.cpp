/*
 * Checks how a page's query string becomes the argument list that the command-line parser reads.
 * parseWebQuery does the splitting, the decoding and the refusal of keys, and its result carries
 * the arguments, an optional error and the page's own settings. The values themselves are judged
 * later by parseCommandLine, so the last test runs the two in sequence.
 */
#include "platform/app/web_query.h"

#include <gtest/gtest.h>

#include "platform/app/command_line.h"

namespace {

// Puts the program name first, as in a real argv, so args({}) is a list of one entry and not an
// empty one.
std::vector<std::string> args(std::initializer_list<const char*> list) {
    std::vector<std::string> out{"cleave"};
    for (const char* a : list) out.emplace_back(a);
    return out;
}

TEST(WebQuery, KeysBecomeTheCommandLinesOptions) {
    struct Case {
        const char* query;
        std::vector<std::string> arguments;
    };
    // Empty pieces between '&' signs vanish: "scene=a+b&&seconds=2&" gives just two options, with
    // '+' read as a space. A key without '=' becomes a bare flag, while "seconds=" keeps its '='
    // and an empty value.
    const Case cases[] = {
        {"", args({})},
        {"?", args({})},
        {"?scene=NewAge1&autoplay&until-scene=Result&trace",
         args({"--scene=NewAge1", "--autoplay", "--until-scene=Result", "--trace"})},
        {"scene=Song%3Amy%20song%3ANormal", args({"--scene=Song:my song:Normal"})},
        {"scene=a+b&&seconds=2&", args({"--scene=a b", "--seconds=2"})},
        {"scene=100%&ads=%zz", args({"--scene=100%", "--ads=%zz"})},   // a stray '%' stands for itself
        {"seconds=", args({"--seconds="})},
    };
    for (const Case& c : cases) {
        const WebQuery q = parseWebQuery(c.query);
        EXPECT_FALSE(q.error) << c.query << ": " << q.error.value_or("");
        EXPECT_EQ(q.arguments, c.arguments) << c.query;
        EXPECT_FALSE(q.fixedRate) << c.query;
    }
}

// `frame-rate` does two things: it sets fixedRate and is still passed on as an option.
// `frames-per-callback` ends up in its own field and must not reach the arguments.
TEST(WebQuery, FrameRateSelectsTheFixedClockAndThePageKeepsItsOwnKey) {
    const WebQuery q = parseWebQuery("?frame-rate=120&frames-per-callback=40&autoplay");
    ASSERT_FALSE(q.error);
    EXPECT_TRUE(q.fixedRate);
    EXPECT_EQ(q.framesPerCallback, 40);
    EXPECT_EQ(q.arguments, args({"--frame-rate=120", "--autoplay"}));
}

TEST(WebQuery, RefusesWhatThePageCannotTake) {
    // Some keys are refused by name, some for their spelling (a leading dash, a capital, an
    // encoded space), and the page's own key for a value that is zero, too large, empty or not
    // wholly a number.
    for (const char* query :
         {"data-dir=/tmp", "assets=/x", "log=/dev/null", "-headless", "Scene=Title", "a%20b=1", "frames-per-callback=0",
          "frames-per-callback=2x", "frames-per-callback=", "frames-per-callback=10001"}) {
        const WebQuery q = parseWebQuery(query);
        ASSERT_TRUE(q.error) << query;
        EXPECT_EQ(q.error->rfind("page: ", 0), 0u) << *q.error;
        // A refused query leaves the program name alone, with none of the refused text in it.
        EXPECT_EQ(q.arguments, args({})) << query;
        EXPECT_FALSE(q.fixedRate);
    }
}

TEST(WebQuery, TheCommandLineParserChecksTheValues) {
    auto parse = [](const char* query) {
        const WebQuery q = parseWebQuery(query);
        // The pointers borrow from q.arguments, so q has to stay alive until the parser returns.
        std::vector<const char*> argv;
        for (const std::string& a : q.arguments) argv.push_back(a.c_str());
        // Keeps the parser's messages out of the test output. Each capture must be ended before
        // the next call of the lambda, because gtest allows one per stream at a time.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        ParseResult r = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return r;
    };
    const ParseResult good = parse("scene=NewAge1&seconds=2.5&no-analytics");
    ASSERT_TRUE(good.options);
    EXPECT_EQ(good.options->scene, "NewAge1");
    EXPECT_DOUBLE_EQ(*good.options->seconds, 2.5);
    EXPECT_TRUE(good.options->noAnalytics);
    // These pass the query stage, even the unknown key, and are turned down by the parser with
    // exit code 2.
    for (const char* bad : {"seconds=-1", "frame-rate=0", "ads=sometimes", "no-such-key"}) {
        const ParseResult r = parse(bad);
        EXPECT_FALSE(r.options) << bad;
        EXPECT_EQ(r.exitCode, 2) << bad;
    }
}

}   // namespace
