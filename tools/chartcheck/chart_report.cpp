/*
 * Judges one chart file and words the findings as lines of text sorted into errors, warnings and a
 * summary. checkChartFile loads and parses the file, and playingRows then picks the rows that
 * fire; the warnings and the figures rest on those rows alone, while the check for hidden cells
 * looks at every parsed row. The helpers above it test the geometry of a chord and word the
 * messages. A file that is missing or cannot be loaded ends the work with a single error; faults
 * in the rows do not, so a faulty chart still gets its warnings and summary.
 */
#include "chart_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/store/text_resources.h"
#include "stage/chart_runner_core.h"
#include "stage/csv_chart.h"

namespace {

namespace fs = std::filesystem;
using namespace ChartRunnerCore;

// linesText names at most this many lines and gives the rest as a count.
constexpr std::size_t kListedLines = 6;

struct Point {
    float x, y;
};

// The cells that play, in spawn order.
std::vector<Point> cellsOf(const CsvRow& row) {
    // The table has four places, so cellCount() must stay within 0 to 4 or the copy would run past
    // its end. A count of 2 keeps the first two pairs.
    const Point all[4] = {{row.x1, row.y1}, {row.x2, row.y2}, {row.x3, row.y3}, {row.x4, row.y4}};
    return std::vector<Point>(all, all + row.cellCount());
}

bool among(float v, const float* values, int n) {
    // Compares with a tolerance because the coordinates are floats read from text: a value 0.00005
    // off a lane still matches, one 0.001 off does not.
    for (int i = 0; i < n; ++i)
        if (std::abs(v - values[i]) < 1e-4f) return true;
    return false;
}
bool onGrid3(Point p) { return among(p.x, Grid3Lanes, 3) && among(p.y, Grid3Rows, 3); }
bool onGrid4(Point p) { return among(p.x, Grid4Lanes, 4) && among(p.y, Grid4Rows, 4); }

// Every cell within a few hundredths of the line through the two cells farthest apart: one straight
// swipe through the chord cuts them all.
bool onOneLine(const std::vector<Point>& cells) {
    if (cells.size() < 3) return true;
    std::size_t a = 0, b = 1;
    // Below any squared distance, so the first pair always sets a and b, even when its two cells
    // coincide.
    float far = -1;
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const float dx = cells[j].x - cells[i].x, dy = cells[j].y - cells[i].y;
            if (dx * dx + dy * dy > far) far = dx * dx + dy * dy, a = i, b = j;
        }
    const float dx = cells[b].x - cells[a].x, dy = cells[b].y - cells[a].y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // All cells lie on one spot, which gives no direction to measure from; leaving here also
    // avoids a division by zero below.
    if (length < 1e-6f) return false;
    // The cross product over the length is a cell's distance from the line. For cells at (0, 0),
    // (2, 0) and (1, 0.05) the third gives 0.1 / 2 = 0.05, over the 0.03 allowed.
    for (const Point& c : cells)
        if (std::abs((c.x - cells[a].x) * dy - (c.y - cells[a].y) * dx) / length > 0.03f) return false;
    return true;
}

std::string linesText(const std::vector<int>& lines) {
    std::string s = lines.size() == 1 ? "line " : "lines ";
    const std::size_t listed = std::min(lines.size(), kListedLines);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) s += (i + 1 == lines.size()) ? " and " : ", ";
        s += std::to_string(lines[i]);
    }
    if (lines.size() > listed) s += " and " + std::to_string(lines.size() - listed) + " more";
    return s;
}

std::string number(double v) {
    char text[32];
    // Six significant digits drop the tail a float shows once widened to double, so 0.6f prints as
    // 0.6.
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string counted(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string seconds(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", v);
    return text;
}

// The row a cell list hides: the first absent cell and what hides it.
std::string hiddenCellsMessage(const std::string& file, const CsvRow& row) {
    const float fields[4][2] = {{row.x1, row.y1}, {row.x2, row.y2}, {row.x3, row.y3}, {row.x4, row.y4}};
    // The playing cells are the leading ones, so the next one is where the list stops. Call this
    // only for a row whose hidesCells() holds: with four playing cells the index below would leave
    // the table.
    const int absent = row.cellCount() + 1;   // 2 … 4
    const float x = fields[absent - 1][0], y = fields[absent - 1][1];
    std::vector<int> lost;
    // Starts at the absent cell itself, which is lost too if it has one nonzero coordinate. With
    // cell 2 at 0,0 and cells 3 and 4 filled in, the message names only 3 and 4.
    for (int c = absent; c <= 4; ++c)
        if (fields[c - 1][0] != 0 || fields[c - 1][1] != 0) lost.push_back(c);
    std::string cells;
    for (std::size_t i = 0; i < lost.size(); ++i)
        cells += (i == 0 ? "" : (i + 1 == lost.size() ? " and " : ", ")) + std::to_string(lost[i]);
    // Both zeros are tested first, since x == 0 alone would match that case as well.
    const std::string what = (x == 0 && y == 0) ? "is 0,0 (no cell)"
                             : x == 0           ? "lies at x = 0, where only cell 1 may lie"
                                                : "lies at y = 0, where only cell 1 may lie";
    return "csv: " + file + " line " + std::to_string(row.line) + ": cell " + std::to_string(absent) + " " + what +
           ", so " + (lost.size() == 1 ? "cell " : "cells ") + cells + " will not play";
}

// The rows that fire: for each num 1 … playableRows, the row that falls due first (file order on a tie).
std::vector<const CsvRow*> playingRows(const CsvChart& chart, const CsvChartAnalysis& analysis) {
    // checkChartFile follows these pointers without a test, so playableRows must be a count for
    // which every num from 1 up has a row. They point into chart.rows and last only as long as the
    // chart.
    std::vector<const CsvRow*> rows(static_cast<std::size_t>(analysis.playableRows), nullptr);
    for (const CsvRow& row : chart.rows) {
        // Written as a negated >= so that a NaN num is skipped too. What passes is a whole number
        // within range, which keeps the index below inside the vector.
        if (!(row.num >= 1) || std::floor(row.num) != row.num || row.num > static_cast<float>(analysis.playableRows))
            continue;
        const CsvRow*& slot = rows[static_cast<std::size_t>(row.num) - 1];
        if (!slot || row.timing < slot->timing) slot = &row;
    }
    return rows;
}

}  // namespace

ChartReport checkChartFile(const std::string& file, float timeOut) {
    ChartReport report;
    // Read as the game reads a chart under its assets folder, with the same checks for text. Where
    // the file lives is the game's business, so a link is followed to the file it names.
    std::error_code ec;
    fs::path path(file);
    // With an error code the call does not throw; a path that cannot be examined is reported as
    // missing.
    if (!fs::exists(path, ec)) {
        report.errors.push_back("csv: " + file + ": no such file");
        return report;
    }
    path = fs::canonical(path, ec);
    // The file's own folder serves as the root, which leaves a bare file name to load.
    const TextLoad load = TextResources(path.parent_path()).load(path.filename().string());
    if (!load.ok()) {
        report.errors.push_back("csv: " + file + ": " + load.message + "; the stage plays without notes");
        return report;
    }

    const CsvChart chart = parseCsvChart(load.text);
    if (chart.malformed) report.errors.push_back(csvMalformedMessage(file, *chart.malformed));
    const CsvChartAnalysis analysis = analyzeCsvChart(chart);
    const std::string loss = csvLossWarning(file, analysis);
    if (!loss.empty()) report.errors.push_back(loss);
    for (const CsvRow& row : chart.rows)
        if (row.hidesCells()) report.errors.push_back(hiddenCellsMessage(file, row));

    const std::vector<const CsvRow*> rows = playingRows(chart, analysis);
    std::vector<int> offGrid, offLine, tooClose;
    int on3 = 0, on4 = 0, cells = 0;
    // Indexed by the number of cells in a row, 0 to 4.
    int perRow[5] = {};
    std::vector<double> times;   // one per cell
    const CsvRow* before = nullptr;
    for (const CsvRow* row : rows) {
        const std::vector<Point> points = cellsOf(*row);
        cells += static_cast<int>(points.size());
        ++perRow[points.size()];
        bool off = false;
        for (const Point& p : points) {
            on3 += onGrid3(p);
            on4 += onGrid4(p);
            off = off || (!onGrid3(p) && !onGrid4(p));
            // A chord adds its time once per cell, so the densest second counts cells, not rows.
            times.push_back(static_cast<double>(timeOut * row->timing));
        }
        if (off) offGrid.push_back(row->line);
        if (!onOneLine(points)) offLine.push_back(row->line);
        // Measured in chart units, so timeOut has no say in it. A row due before its predecessor
        // has a negative gap and is listed as well.
        if (before && row->timing - before->timing < 1.0f) tooClose.push_back(row->line);
        before = row;
    }
    const std::string at = "csv: " + file + " ";
    if (!offGrid.empty())
        report.warnings.push_back(at + linesText(offGrid) + ": cells that lie on neither the 3 × 3 nor the 4 × 4 grid");
    if (on3 > 0 && on4 > 0)
        report.warnings.push_back("csv: " + file + ": cells on both the 3 × 3 (" + std::to_string(on3) +
                                  ") and the 4 × 4 grid (" + std::to_string(on4) + ")");
    if (!offLine.empty())
        report.warnings.push_back(at + linesText(offLine) +
                                  ": a chord whose cells are not on one straight line; one swipe cannot cut it");
    if (!tooClose.empty())
        report.warnings.push_back(at + linesText(tooClose) +
                                  ": due less than one unit after the row numbered before it; the autoplay may miss it");

    if (rows.empty()) {
        report.summary.push_back(file + ": no rows play");
        return report;
    }
    const char* grid = on3 == cells ? "the 3 × 3 grid" : (on4 == cells ? "the 4 × 4 grid" : "no single grid");
    // The rows stand in num order, which need not be time order, so both ends have to be searched
    // for.
    float first = rows.front()->timing, last = first;
    for (const CsvRow* row : rows) first = std::min(first, row->timing), last = std::max(last, row->timing);
    std::sort(times.begin(), times.end());
    std::size_t densest = 0, from = 0;
    double densestFrom = times.front();
    // A window just under one second long slides over the sorted times. With 0, 0.4, 0.9, 1.0 and
    // 1.2, reaching 1.0 drops the 0, and reaching 1.2 gives four cells from 0.4. The strict
    // comparison keeps the earliest of equally dense windows.
    for (std::size_t i = 0; i < times.size(); ++i) {
        while (times[i] - times[from] >= 1.0) ++from;
        if (i - from + 1 > densest) densest = i - from + 1, densestFrom = times[from];
    }
    report.summary.push_back(file + ": " + counted(static_cast<int>(rows.size()), "row") + ", " +
                             counted(cells, "cell") + " on " + grid + "; cells per row: 1 × " + std::to_string(perRow[1]) + ", 2 × " +
                             std::to_string(perRow[2]) + ", 3 × " + std::to_string(perRow[3]) + ", 4 × " +
                             std::to_string(perRow[4]));
    report.summary.push_back("  time factors " + number(first) + " to " + number(last) + "; at " + number(timeOut) +
                             " s a unit: " + seconds(timeOut * first) + " to " + seconds(timeOut * last) +
                             ", densest second " + counted(static_cast<int>(densest), "cell") +
                             " (from " + seconds(densestFrom) + ")");
    return report;
}
