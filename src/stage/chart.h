// chart.h: a fixed chart, its notation and its parser. The notation is the one charts are written in
// ("1:22 3:13 5:31+22 …": entries separated by blanks; k, a colon, and two-digit cell codes, lane digit
// then row digit, joined by '+', in spawn order).
// The checker is constexpr so that a compiled chart which breaks an invariant fails the build.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct ChartCell {
    std::uint8_t lane = 0;   // 1 … grid
    std::uint8_t row = 0;    // 1 … grid, row 1 highest
    int code() const { return lane * 10 + row; }
};

struct ChartEntry {
    int k = 0;                      // time factor: fires at timeOut × k seconds
    std::vector<ChartCell> cells;   // spawn order
};

struct Chart {
    int grid = 0;                      // lanes and rows run 1 … grid
    std::vector<ChartEntry> entries;   // entry n is entries[n - 1]
    std::size_t cellCount() const;
};

// Where a notation breaks a rule, and which.
struct ChartProblem {
    std::size_t offset = 0;   // byte offset in the text
    const char* what = "";
    friend constexpr bool operator==(const ChartProblem&, const ChartProblem&) = default;
};

namespace ChartNotation {
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int kMaxK = 1000000;   // far beyond any song; keeps k × timeOut meaningful in a float
}  // namespace ChartNotation

// The invariants: at least one entry, k_1 = 1, k whole and strictly rising, every digit within the
// grid, no cell twice within an entry. std::nullopt: the notation is a valid chart.
constexpr std::optional<ChartProblem> chartProblem(std::string_view text, int grid) {
    using namespace ChartNotation;
    if (grid < 1 || grid > 9) return ChartProblem{0, "the grid must be 1 to 9 lanes and rows"};
    std::size_t i = 0;
    const std::size_t n = text.size();
    int entries = 0;
    int lastK = 0;
    while (true) {
        while (i < n && isBlank(text[i])) ++i;
        if (i == n) break;
        const std::size_t entryStart = i;
        if (!isDigit(text[i])) return ChartProblem{i, "an entry must start with its time factor k"};
        if (text[i] == '0') return ChartProblem{i, "k must be a whole number from 1, without a leading zero"};
        int k = 0;
        while (i < n && isDigit(text[i])) {
            k = k * 10 + (text[i] - '0');
            if (k > kMaxK) return ChartProblem{entryStart, "k is too large"};
            ++i;
        }
        if (i == n || text[i] != ':') return ChartProblem{i, "k must be followed by ':'"};
        ++i;
        if (entries == 0 && k != 1) return ChartProblem{entryStart, "the first entry must have k = 1"};
        if (entries > 0 && k <= lastK) return ChartProblem{entryStart, "k must rise strictly from entry to entry"};
        int seen[16] = {};
        int cells = 0;
        while (true) {
            if (i + 1 >= n || !isDigit(text[i]) || !isDigit(text[i + 1]))
                return ChartProblem{i, "a cell must be two digits, lane then row"};
            const int lane = text[i] - '0';
            const int row = text[i + 1] - '0';
            if (lane < 1 || lane > grid || row < 1 || row > grid)
                return ChartProblem{i, "a lane or row digit lies outside the grid"};
            for (int c = 0; c < cells; ++c)
                if (seen[c] == lane * 10 + row) return ChartProblem{i, "a cell occurs twice within one entry"};
            if (cells == 16) return ChartProblem{i, "an entry has more than 16 cells"};
            seen[cells++] = lane * 10 + row;
            i += 2;
            if (i < n && text[i] == '+') {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && !isBlank(text[i])) return ChartProblem{i, "entries must be separated by blanks"};
        lastK = k;
        ++entries;
    }
    if (entries == 0) return ChartProblem{0, "a chart needs at least one entry"};
    return std::nullopt;
}

struct ChartParse {
    Chart chart;                           // empty when there is a problem: a broken chart never plays
    std::optional<ChartProblem> problem;
};
ChartParse parseChart(std::string_view text, int grid);
