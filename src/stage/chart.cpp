/*
 * Builds a chart from its notation in two passes: chartProblem checks the whole text first, then a
 * second walk fills the entries, so rejected text returns its problem and an empty chart.
 */
#include "stage/chart.h"

std::size_t Chart::cellCount() const {
    std::size_t total = 0;
    for (const ChartEntry& e : entries) total += e.cells.size();
    return total;
}

ChartParse parseChart(std::string_view text, int grid) {
    ChartParse result;
    result.problem = chartProblem(text, grid);
    if (result.problem) return result;

    // The checker has accepted the text, so the walk below needs no error paths of its own.
    using ChartNotation::isBlank;
    using ChartNotation::isDigit;
    result.chart.grid = grid;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size()) break;
        ChartEntry entry;
        while (isDigit(text[i])) entry.k = entry.k * 10 + (text[i++] - '0');
        ++i;   // ':'
        // Reads one cell per turn and goes on only after a '+': "31+22" gives lane 3 row 1, then
        // lane 2 row 2, kept in that order for spawning.
        while (true) {
            entry.cells.push_back(ChartCell{static_cast<std::uint8_t>(text[i] - '0'),
                                            static_cast<std::uint8_t>(text[i + 1] - '0')});
            i += 2;
            if (i < text.size() && text[i] == '+') {
                ++i;
                continue;
            }
            break;
        }
        result.chart.entries.push_back(std::move(entry));
    }
    return result;
}
