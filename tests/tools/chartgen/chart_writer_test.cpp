// The ten chart files the game ships, read as the loader reads them: every row plays as written, on
// its scene's grid, in a way the autoplay can cut perfectly (chords on one straight line, rows a beat
// apart); songs last 90 to 130 seconds, densities rise with the stage, and the files are exactly
// what tools/chartgen writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "chartgen/chart_writer.h"
#include "songs/song_table.h"
#include "stage/chart_runner_core.h"
#include "stage/csv_chart.h"
#include "stage/stage_table.h"

namespace {

namespace fs = std::filesystem;
using namespace ChartRunnerCore;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Shipped {
    SongScene song;
    StagePlace place;
    CsvChart chart;
};

std::vector<Shipped> shippedCharts() {
    std::vector<Shipped> out;
    for (const SongScene& song : songScenes()) {
        if (song.runner != ChartRunner::Csv) continue;
        const std::optional<StagePlace> place = stageOfScene(song.scene);
        EXPECT_TRUE(place) << song.scene;
        if (!place) continue;
        out.push_back({song, *place, parseCsvChart(read(fs::path(CLEAVE_SOURCE_DIR) / "assets" / song.chartFile))});
    }
    return out;
}

// A cell's lane and row on a grid (from 1), or 0 when it is not at one of the grid's coordinates.
int indexOf(float v, const float* values, int n) {
    for (int i = 0; i < n; ++i)
        if (v == values[i]) return i + 1;
    return 0;
}

struct GridCell {
    int lane, row;
};

std::vector<GridCell> gridCells(const CsvRow& row, int grid) {
    const float xs[4] = {row.x1, row.x2, row.x3, row.x4}, ys[4] = {row.y1, row.y2, row.y3, row.y4};
    std::vector<GridCell> out;
    out.reserve(static_cast<std::size_t>(row.cellCount()));   // 1 .. 4
    for (int c = 0; c < row.cellCount(); ++c)
        out.push_back(grid == 3 ? GridCell{indexOf(xs[c], Grid3Lanes, 3), indexOf(ys[c], Grid3Rows, 3)}
                                : GridCell{indexOf(xs[c], Grid4Lanes, 4), indexOf(ys[c], Grid4Rows, 4)});
    return out;
}

// One row, one column or one diagonal of the grid: one straight swipe passes through every cell.
bool onOneGridLine(const std::vector<GridCell>& cells) {
    if (cells.size() < 3) return true;
    auto all = [&](auto key) {
        return std::all_of(cells.begin(), cells.end(), [&](GridCell c) { return key(c) == key(cells[0]); });
    };
    return all([](GridCell c) { return c.lane; }) || all([](GridCell c) { return c.row; }) ||
           all([](GridCell c) { return c.lane - c.row; }) || all([](GridCell c) { return c.lane + c.row; });
}

double cubesPerSecond(const Shipped& s) {
    int cells = 0;
    for (const CsvRow& row : s.chart.rows) cells += row.cellCount();
    return static_cast<float>(cells) / ((s.chart.rows.back().timing - s.chart.rows.front().timing) * s.song.timeOut);
}

TEST(ShippedCharts, EveryRowPlaysAsWrittenOnItsScenesGrid) {
    const std::vector<Shipped> charts = shippedCharts();
    ASSERT_EQ(charts.size(), 10u);
    for (const Shipped& s : charts) {
        SCOPED_TRACE(s.song.chartFile);
        ASSERT_FALSE(s.chart.malformed) << s.chart.malformed->what;
        const CsvChartAnalysis analysis = analyzeCsvChart(s.chart);
        EXPECT_FALSE(analysis.rowsLost());
        EXPECT_TRUE(analysis.hiddenCellLines.empty());
        ASSERT_GT(s.chart.rows.size(), 50u);
        const int grid = s.place.difficulty == Difficulty::Easy ? 3 : 4;
        for (std::size_t i = 0; i < s.chart.rows.size(); ++i) {
            const CsvRow& row = s.chart.rows[i];
            SCOPED_TRACE("line " + std::to_string(row.line));
            EXPECT_EQ(row.num, static_cast<float>(i + 1));   // in file order, so every row fires on time
            EXPECT_EQ(row.timing, std::floor(row.timing));   // on a beat
            EXPECT_GE(row.timing, 1.0f);
            if (i > 0) {
                EXPECT_GE(row.timing - s.chart.rows[i - 1].timing, 1.0f);
            }
            const std::vector<GridCell> cells = gridCells(row, grid);
            for (const GridCell& c : cells) EXPECT_TRUE(c.lane > 0 && c.row > 0) << "a cell off the grid";
            EXPECT_TRUE(onOneGridLine(cells));
            for (std::size_t a = 0; a < cells.size(); ++a)
                for (std::size_t b = a + 1; b < cells.size(); ++b)
                    EXPECT_FALSE(cells[a].lane == cells[b].lane && cells[a].row == cells[b].row);
        }
    }
}

TEST(ShippedCharts, NormalChartsHaveChordsOfTwoToFourCellsAndEasyOnesStayLight) {
    for (const Shipped& s : shippedCharts()) {
        SCOPED_TRACE(s.song.chartFile);
        std::map<int, int> sizes;
        for (const CsvRow& row : s.chart.rows) ++sizes[row.cellCount()];
        if (s.place.difficulty == Difficulty::Normal) {
            for (int size = 2; size <= 4; ++size) EXPECT_GE(sizes[size], 5) << size;
        } else {
            EXPECT_EQ(sizes[4], 0);
            EXPECT_GT(sizes[1], 3 * (sizes[2] + sizes[3]));   // mostly single cubes
        }
    }
}

TEST(ShippedCharts, EachSongLastsNinetyToAHundredAndThirtySeconds) {
    for (const Shipped& s : shippedCharts()) {
        const double seconds =
            s.chart.rows.back().timing * s.song.timeOut + kCubeTravelSeconds + kMusicTailSeconds;
        EXPECT_GE(seconds, 90) << s.song.chartFile;
        EXPECT_LE(seconds, 130) << s.song.chartFile;
    }
}

TEST(ShippedCharts, DensitiesRiseWithTheStageAndNormalIsDenserThanEasy) {
    std::map<int, double> easy, normal;
    for (const Shipped& s : shippedCharts())
        (s.place.difficulty == Difficulty::Easy ? easy : normal)[s.place.stage] = cubesPerSecond(s);
    ASSERT_EQ(easy.size(), 7u);
    ASSERT_EQ(normal.size(), 3u);
    EXPECT_EQ(easy.begin()->first, 3);
    for (const auto* table : {&easy, &normal})
        for (auto it = std::next(table->begin()); it != table->end(); ++it)
            EXPECT_GT(it->second, std::prev(it)->second) << "stage " << it->first;
    for (const auto& [stage, density] : normal) EXPECT_GT(density, easy[stage]) << "stage " << stage;
}

// The files are the generator's output, so regenerating them changes nothing until chartgen does. A
// scene whose line in the song table names another file has had its chart replaced: not checked here.
TEST(ShippedCharts, AreExactlyWhatChartgenWrites) {
    int compared = 0;
    for (const chartgen::ChartPlan& plan : chartgen::chartPlans()) {
        SCOPED_TRACE(plan.file);
        if (!chartgen::tableMismatch(plan).empty()) continue;
        const chartgen::GeneratedChart chart = chartgen::generateChart(plan);
        EXPECT_EQ(chart.problem, "");
        EXPECT_EQ(chart.csv, read(fs::path(CLEAVE_SOURCE_DIR) / "assets/charts" / plan.file));
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
