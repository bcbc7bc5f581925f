// The compiled charts, measured from their data, and the notation's rules.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "stage/chart_tables.h"

namespace {

// Figures that pin down a chart's data. The counts catch a lost or added entry, the sums a changed
// time or cell.
struct ChartFacts {
    ChartId id;
    int grid;
    std::size_t entries;
    std::size_t cells;
    std::map<int, int> cellsPerEntry;   // cells → entries with that many
    int lastK;
    std::map<int, int> gaps;            // k_{n+1} − k_n → how often
    long sumK;
    // Weighting by position makes the order count: cells 31, 22 give 1·31 + 2·22 = 75, while 22,
    // 31 give 84. A plain sum would miss the swap.
    long cellChecksum;                  // Σ i·code over all cells in spawn order, i from 1
};

TEST(ChartTables, EachChartHasTheShapeAndChecksumsOfItsData) {
    // The columns of a row can be checked against each other. For E1, 69 + 37 + 3 = 109 entries,
    // 69 + 2·37 + 3·3 = 152 cells, and from k = 1 the gaps lead to 1 + 100·2 + 8·1 = 209.
    const ChartFacts table[] = {
        {ChartId::E1, 3, 109, 152, {{1, 69}, {2, 37}, {3, 3}}, 209, {{2, 100}, {1, 8}}, 11558, 263271},
        {ChartId::E2, 3, 136, 203, {{1, 72}, {2, 61}, {3, 3}}, 262, {{2, 126}, {1, 9}}, 18187, 458778},
        {ChartId::N1, 4, 133, 136, {{1, 132}, {4, 1}}, 209, {{2, 64}, {1, 62}, {3, 6}}, 14159, 239029},
        {ChartId::N2, 4, 132, 145, {{1, 119}, {2, 13}}, 262, {{2, 130}, {1, 1}}, 17345, 277063},
        {ChartId::H2, 4, 140, 294, {{1, 16}, {2, 98}, {3, 22}, {4, 4}}, 262, {{2, 122}, {1, 17}}, 18800, 1226977},
    };
    for (const ChartFacts& f : table) {
        SCOPED_TRACE(chartName(f.id));
        const Chart& c = chart(f.id);
        EXPECT_EQ(chartGrid(f.id), f.grid);
        EXPECT_EQ(c.grid, f.grid);
        EXPECT_EQ(c.entries.size(), f.entries);
        EXPECT_EQ(c.cellCount(), f.cells);
        std::map<int, int> perEntry, gaps;
        // The cell counter i runs on across entries and is not reset for each one.
        long sumK = 0, checksum = 0, i = 0;
        for (std::size_t n = 0; n < c.entries.size(); ++n) {
            const ChartEntry& e = c.entries[n];
            ++perEntry[static_cast<int>(e.cells.size())];
            // The first entry has no predecessor, so a chart has one gap fewer than it has
            // entries.
            if (n > 0) ++gaps[e.k - c.entries[n - 1].k];
            sumK += e.k;
            for (ChartCell cell : e.cells) checksum += ++i * cell.code();
        }
        EXPECT_EQ(perEntry, f.cellsPerEntry);
        EXPECT_EQ(c.entries.back().k, f.lastK);
        EXPECT_EQ(gaps, f.gaps);
        EXPECT_EQ(sumK, f.sumK);
        EXPECT_EQ(checksum, f.cellChecksum);
    }
}

TEST(ChartTables, EveryChartKeepsTheInvariants) {
    // The tutorial chart is checked here although it has no row in the table of figures above.
    for (ChartId id : {ChartId::E1, ChartId::E2, ChartId::N1, ChartId::N2, ChartId::H2, ChartId::Tutorial}) {
        SCOPED_TRACE(chartName(id));
        // This tests the written notation; the checks below go over the parsed chart again without
        // relying on the parser's own verdict.
        EXPECT_EQ(chartProblem(chartNotation(id), chartGrid(id)), std::nullopt);
        const Chart& c = chart(id);
        ASSERT_FALSE(c.entries.empty());
        EXPECT_EQ(c.entries.front().k, 1);
        for (std::size_t n = 0; n < c.entries.size(); ++n) {
            const ChartEntry& e = c.entries[n];
            if (n > 0) { EXPECT_GT(e.k, c.entries[n - 1].k); }
            ASSERT_FALSE(e.cells.empty());
            for (std::size_t a = 0; a < e.cells.size(); ++a) {
                EXPECT_GE(e.cells[a].lane, 1);
                EXPECT_LE(e.cells[a].lane, c.grid);
                EXPECT_GE(e.cells[a].row, 1);
                EXPECT_LE(e.cells[a].row, c.grid);
                // Compares each pair of cells once. Lane and row are single digits, so two cells
                // share a code only if they are the same cell.
                for (std::size_t b = a + 1; b < e.cells.size(); ++b) EXPECT_NE(e.cells[a].code(), e.cells[b].code());
            }
        }
    }
}

// Writes an entry's cells in the order they are stored, as in "31+22", so a comparison also checks
// the order.
std::string codes(const ChartEntry& e) {
    std::string s;
    for (ChartCell c : e.cells) s += (s.empty() ? "" : "+") + std::to_string(c.code());
    return s;
}

// Looks an entry up by its time factor k, not by its number in the chart, and gives nullptr if no
// entry has that k.
const ChartEntry* entryAtUnit(const Chart& c, int k) {
    for (const ChartEntry& e : c.entries)
        if (e.k == k) return &e;
    return nullptr;
}

TEST(ChartTables, SpotEntriesKeepTheirWrittenCellOrder) {
    const ChartEntry* e171 = entryAtUnit(chart(ChartId::E1), 171);
    // Stops the test before the pointer is dereferenced if the entry is gone.
    ASSERT_NE(e171, nullptr);
    EXPECT_EQ(codes(*e171), "31+22");   // not sorted
    for (int k : {80, 141, 209}) EXPECT_EQ(entryAtUnit(chart(ChartId::E1), k)->cells.size(), 3u) << k;
    EXPECT_EQ(codes(chart(ChartId::E1).entries.front()), "22");   // the centre of the grid

    const ChartEntry& lastN1 = chart(ChartId::N1).entries.back();
    EXPECT_EQ(lastN1.k, 209);
    EXPECT_EQ(codes(lastN1), "41+32+23+14");   // the anti-diagonal from lane 4, row 1

    // H2 entries 93 to 104 are units 181 to 192, one cube each: down lane 4, up lane 3, down lane 2.
    const Chart& h2 = chart(ChartId::H2);
    const char* expected[] = {"41", "42", "43", "44", "34", "33", "32", "31", "21", "22", "23", "24"};
    for (int n = 93; n <= 104; ++n) {
        const ChartEntry& e = h2.entries[static_cast<std::size_t>(n - 1)];
        // Entry numbers start at 1 and k rises by one along the run, so entry 93 has k = 181 and
        // entry 104 has k = 192.
        EXPECT_EQ(e.k, 181 + (n - 93)) << n;
        EXPECT_EQ(codes(e), expected[n - 93]) << n;
    }

    const Chart& tutorial = chart(ChartId::Tutorial);
    ASSERT_EQ(tutorial.entries.size(), 6u);
    EXPECT_EQ(codes(tutorial.entries.back()), "31+22+13");
    EXPECT_EQ(tutorial.entries.back().k, 16);
}

// The offset counts characters from 0 and points at the place in the text where the rule is
// broken.
struct BadNotation {
    const char* text;
    int grid;
    std::size_t offset;
    const char* what;
};

TEST(ChartNotation, AChartThatBreaksARuleIsRefusedAndNeverPlays) {
    // In "1:22 3:22+13+22" the second 22 starts at offset 13, so the repeat is blamed and not the
    // first use. In "1:22 3:12+" the offset 10 is the end of the text, where a cell should follow.
    const BadNotation cases[] = {
        {"", 3, 0, "a chart needs at least one entry"},
        {"   ", 3, 0, "a chart needs at least one entry"},
        {"2:22 3:13", 3, 0, "the first entry must have k = 1"},
        {"1:22 3:13 3:31", 3, 10, "k must rise strictly from entry to entry"},
        {"1:22 5:13 4:31", 3, 10, "k must rise strictly from entry to entry"},
        {"1:22 3:22+13+22", 3, 13, "a cell occurs twice within one entry"},
        {"1:22 3:14", 3, 7, "a lane or row digit lies outside the grid"},
        {"1:22 3:40", 4, 7, "a lane or row digit lies outside the grid"},
        {"1:22 3:10", 4, 7, "a lane or row digit lies outside the grid"},
        {"1:22 3:1", 3, 7, "a cell must be two digits, lane then row"},
        {"1:22 3:123", 3, 9, "entries must be separated by blanks"},
        {"1:22 3:12+", 3, 10, "a cell must be two digits, lane then row"},
        {"1:22 3.5:12", 3, 6, "k must be followed by ':'"},
        {"1:22 03:12", 3, 5, "k must be a whole number from 1, without a leading zero"},
        {"1:22 -3:12", 3, 5, "an entry must start with its time factor k"},
        {"1:22,3:12", 3, 4, "entries must be separated by blanks"},
        {"1:22 99999999:12", 3, 5, "k is too large"},
    };
    for (const BadNotation& c : cases) {
        const ChartParse parse = parseChart(c.text, c.grid);
        // The two checks after this one read the problem, so a chart wrongly accepted has to end
        // the test here.
        ASSERT_TRUE(parse.problem) << c.text;
        EXPECT_EQ(parse.problem->offset, c.offset) << c.text;
        EXPECT_STREQ(parse.problem->what, c.what) << c.text;
        // Nothing of a refused chart is kept, not even the valid "1:22" before the fault, so half
        // a chart cannot be played.
        EXPECT_TRUE(parse.chart.entries.empty()) << c.text;
    }
}

TEST(ChartNotation, BlanksOfAnyKindSeparateEntries) {
    // Covers a leading and a trailing blank, a line break and two tabs in a row; none of them may
    // produce an empty entry.
    const ChartParse parse = parseChart(" 1:22\n3:13+31\t\t5:33 ", 3);
    ASSERT_FALSE(parse.problem);
    ASSERT_EQ(parse.chart.entries.size(), 3u);
    EXPECT_EQ(parse.chart.entries[1].k, 3);
    EXPECT_EQ(codes(parse.chart.entries[1]), "13+31");
}

}  // namespace
