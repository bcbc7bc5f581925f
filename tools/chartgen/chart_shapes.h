// chart_shapes.h: the grids a chart is written on, cells and chords on them, and the moving patterns
// that give a phrase its shape (sweeps, climbs, zigzags, rings …). Every chord is a straight line of
// cells, so one swipe can cut it, and obeys the file format's rule that only cell 1 may lie at x = 0.
#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace chartgen {

struct Cell {
    int lane = 1;   // 1 … grid, left to right
    int row = 1;    // 1 … grid, top to bottom
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The coordinates as the chart format lists them, written exactly so.
struct GridSpec {
    int size = 3;
    std::array<const char*, 4> x{};
    std::array<const char*, 4> y{};
};
const GridSpec& grid3();
const GridSpec& grid4();

// Deterministic on every standard library: raw mt19937 words only (distributions are not portable).
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    bool chance(double p) { return static_cast<double>(engine_() % 1000000u) < p * 1000000.0; }

private:
    std::mt19937 engine_;
};

enum class Pattern { Sweep, Climb, Zigzag, Diagonal, Mirror, Ring, Snake, Centre };
inline constexpr int kPatternCount = 8;

// `count` cells that walk the grid in the pattern's way, starting where the dice say.
std::vector<Cell> walk(Pattern pattern, int count, int grid, Dice& dice);
// The same walk seen in a mirror (lanes reversed): the answer phrase of a call.
std::vector<Cell> mirrored(const std::vector<Cell>& cells, int grid);

// A chord of `size` cells on one straight line through `anchor` (or as near as the grid allows),
// ordered for the file: on the 3 × 3 grid the middle-lane cell first (the format needs it there).
std::vector<Cell> chordAt(Cell anchor, int size, int grid, Dice& dice);

// The rules a written row must keep: 1 to 4 distinct cells on the grid, at most one in the 3 × 3
// middle lane and then first, all on one line. "" when it keeps them.
std::string rowProblem(const std::vector<Cell>& cells, int grid);

// World coordinates of a cell as 32-bit floats (what the loader reads).
float cellX(Cell cell, int grid);
float cellY(Cell cell, int grid);

}  // namespace chartgen
