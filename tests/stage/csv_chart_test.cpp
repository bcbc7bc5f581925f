// The scene-free half of the chart file reader: the number rule, and the analysis that the loader and
// the chart tool share.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "stage/csv_chart.h"

namespace {

struct NumberCase {
    const char* text;
    std::optional<float> value;
};

TEST(CsvNumber, FollowsTheFormatsRuleAndNothingMore) {
    const NumberCase cases[] = {
        {"1", 1.0f},
        {"-0.33333", -0.33333f},   // the very float of the fixed grid
        {"+2", 2.0f},
        {"  15.05133\t", 15.05133f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1E+3", 1000.0f},
        {"2.5e-1", 0.25f},
        {"-0", -0.0f},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {"1.5abc", std::nullopt},
        {"1 2", std::nullopt},
        {"+-1", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"1e999", std::nullopt},    // beyond the float range
        {"-1e999", std::nullopt},
        {"1e-999", 0.0f},           // too small for a float: the nearest float, zero
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"0.00001e-45", 0.0f},
        {"1e-40", 1e-40f},          // a subnormal
        {"100000e-50", 1e-45f},     // the smallest subnormal, not a zero
        {"0.001e41", 1e38f},        // large digits, small exponent: in range
        {"0.0001e999", std::nullopt},
        {"\xC2\xA0" "1", std::nullopt},   // a no-break space is not a blank
    };
    for (const NumberCase& c : cases) {
        const std::optional<float> v = parseCsvNumber(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (v) {
            EXPECT_EQ(*v, *c.value) << c.text;
            EXPECT_EQ(std::signbit(*v), std::signbit(*c.value)) << c.text;
        }
    }
}

TEST(CsvChartAnalysis, NamesEveryWayRowsAreLostInOneLine) {
    // num 1 twice, a 0, a 3.5, then 2 and a gap before 5 and 6.
    const std::string text =
        "1,1,1,1,0,0,0,0,0,0\n"
        "2,1,1,1,0,0,0,0,0,0\n"
        "3,0,1,1,0,0,0,0,0,0\n"
        "4,3.5,1,1,0,0,0,0,0,0\n"
        "5,2,1,1,0,0,0,0,0,0\n"
        "6,5,1,1,0,0,0,0,0,0\n"
        "7,6,1,1,0,0,0,0,0,0\n";
    const CsvChart chart = parseCsvChart(text);
    ASSERT_FALSE(chart.malformed);
    const CsvChartAnalysis a = analyzeCsvChart(chart);
    EXPECT_EQ(a.playableRows, 2);
    EXPECT_EQ(a.firstMissingNum, 3);
    EXPECT_EQ(a.rowsBeyondGap, 2);
    EXPECT_EQ(a.offSequenceLines, (std::vector<int>{3, 4}));
    ASSERT_EQ(a.repeats.size(), 1u);
    EXPECT_EQ(a.repeats[0].lines, (std::vector<int>{1, 2}));
    EXPECT_EQ(csvLossWarning("charts/x.csv", a),
              "csv: charts/x.csv: no row has num 3, so the 2 rows numbered above it will not play; "
              "lines 3 and 4 have nums that are not whole numbers from 1 and will not play; "
              "lines 1 and 2 share num 1; only the first of them to fall due will play");
}

TEST(CsvChartAnalysis, LooksOnlyAtTheRowsBeforeTheFirstMalformedOne) {
    // Rows 1 and 2 play; the gap after the bad line 3 is the error's business, not a warning's.
    const CsvChart chart = parseCsvChart("1,1,1,1,0,0,0,0,0,0\n2,2,1,1,0,0,0,0,0,0\nx\n4,4,1,1,0,0,0,0,0,0\n");
    ASSERT_TRUE(chart.malformed);
    EXPECT_EQ(chart.malformed->line, 3);
    EXPECT_EQ(chart.rows.size(), 2u);
    EXPECT_FALSE(analyzeCsvChart(chart).rowsLost());
    // A file that is malformed from its first row has its error and no "no rows" warning besides.
    EXPECT_FALSE(analyzeCsvChart(parseCsvChart("x\n")).rowsLost());
    EXPECT_TRUE(analyzeCsvChart(parseCsvChart("")).noRows);
    EXPECT_TRUE(analyzeCsvChart(parseCsvChart("\xEF\xBB\xBF")).noRows);
}

TEST(CsvChartAnalysis, LongLineListsAreCut) {
    std::string text;
    for (int i = 1; i <= 10; ++i) text += std::to_string(i) + ",0.5,1,1,0,0,0,0,0,0\n";
    const CsvChartAnalysis a = analyzeCsvChart(parseCsvChart(text));
    EXPECT_EQ(a.playableRows, 0);
    EXPECT_EQ(csvLossWarning("c.csv", a),
              "csv: c.csv: lines 1, 2, 3, 4, 5, 6 and 4 more have nums that are not whole numbers from 1 and will not play");
}

TEST(CsvChartAnalysis, FindsCellsThatAZeroCoordinateHides) {
    const CsvChart chart = parseCsvChart(
        "4,1,0,15,0.33333,15,0,14.66666,0.2,14.5\n"   // x3 = 0 hides y3 and cell 4
        "5,2,0.1,15,0.2,15,0,0,0,0\n"                 // nothing after cell 2: fine
        "6,3,0.1,15,0,0,0,0,0.3,15\n");               // cell 4 after an empty cell 2
    const CsvChartAnalysis a = analyzeCsvChart(chart);
    EXPECT_EQ(a.hiddenCellLines, (std::vector<int>{1, 3}));
    EXPECT_FALSE(a.rowsLost());   // hidden cells lose no row: the loader stays quiet about them
    EXPECT_EQ(chart.rows[0].cellCount(), 2);
    EXPECT_EQ(chart.rows[2].cellCount(), 1);
}

TEST(CsvChartMessages, NameTheFileTheLineAndWhatHappens) {
    EXPECT_EQ(csvMalformedMessage("charts/shutter1.csv", {12, "field 4 \"1.5.2\" is not a number"}),
              "csv: charts/shutter1.csv line 12: field 4 \"1.5.2\" is not a number; this row and the rows after it will not play");
    // A long field is cut in the message, never inside a UTF-8 sequence.
    const CsvChart chart = parseCsvChart("1,1," + std::string(39, 'a') + "\xC3\xA9" + "bbbbbb,1,0,0,0,0,0,0\n");
    ASSERT_TRUE(chart.malformed);
    EXPECT_EQ(chart.malformed->what, "field 3 \"" + std::string(39, 'a') + "…\" is not a number");
}

}  // namespace
