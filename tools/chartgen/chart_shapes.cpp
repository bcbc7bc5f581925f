/*
 * Makes the cell sequences and chords that charts are built from, on a grid of 3 × 3 or 4 × 4
 * cells with lanes and rows counted from 1. walk lays single cells along a pattern, mirrored flips
 * a list left to right, and chordAt widens one cell into a chord by listing straight runs,
 * dropping those rowProblem objects to and drawing one by weight. The order of cells within a
 * chord matters, because rowProblem accepts a middle-lane cell of the 3 × 3 grid only in first
 * place. Coordinates come from the decimal texts in the two grid tables.
 */
#include "chart_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace chartgen {
namespace {

// 1 … n … 1 … : a walk that turns at both edges without standing twice on an edge.
int pingPong(int i, int n) {
    // With n = 1 the period below would be 0 and the remainder undefined.
    if (n <= 1) return 1;
    // For n = 4 the period is 6 and i = 0 to 5 gives 1, 2, 3, 4, 3, 2. i must not be negative, as
    // % would keep its sign.
    const int period = 2 * n - 2;
    const int at = i % period;
    return at < n ? at + 1 : 2 * n - 1 - at;
}

// Goes once round the edge from lane 1, row 1. Each side leaves out the corners already placed, so
// no cell comes twice: 8 cells for n = 3, 12 for n = 4.
std::vector<Cell> ring(int n) {
    std::vector<Cell> cells;
    for (int lane = 1; lane <= n; ++lane) cells.push_back({lane, 1});
    for (int row = 2; row <= n; ++row) cells.push_back({n, row});
    for (int lane = n - 1; lane >= 1; --lane) cells.push_back({lane, n});
    for (int row = n - 1; row >= 2; --row) cells.push_back({1, row});
    return cells;
}

bool onGrid(Cell c, int n) { return c.lane >= 1 && c.lane <= n && c.row >= 1 && c.row <= n; }

// A candidate chord and how often it should be chosen.
struct Candidate {
    std::vector<Cell> cells;
    int weight;
};

// Straight runs of `size` neighbouring cells through `anchor` (or anywhere when anchor is off-grid).
void runsThrough(Cell anchor, int size, int n, bool anywhere, std::vector<Candidate>& out) {
    struct Direction {
        int dl, dr, weight;
    };
    // Four directions are enough, since the opposite ones would list the same cells again. The
    // weights favour runs along a row, then columns, then diagonals.
    const Direction directions[] = {{1, 0, 3}, {0, 1, 2}, {1, 1, 1}, {1, -1, 1}};
    for (const Direction& d : directions)
        for (int lane = 1; lane <= n; ++lane)
            for (int row = 1; row <= n; ++row) {
                std::vector<Cell> run;
                run.reserve(static_cast<std::size_t>(size));   // 2 .. 4: chordAt clamps it
                for (int k = 0; k < size; ++k) run.push_back({lane + k * d.dl, row + k * d.dr});
                // Every cell is tried as a start, and runs that leave the grid are dropped here.
                if (!std::all_of(run.begin(), run.end(), [n](Cell c) { return onGrid(c, n); })) continue;
                // The anchor may stand anywhere in the run: two cells along a row of the 4 × 4
                // grid through lane 2 can be lanes 1 and 2 or lanes 2 and 3.
                if (!anywhere && std::find(run.begin(), run.end(), anchor) == run.end()) continue;
                out.push_back({run, d.weight});
            }
}

// The file's order: along the line, then the 3 × 3 middle-lane cell to the front.
void orderForFile(std::vector<Cell>& cells, int grid) {
    std::sort(cells.begin(), cells.end(),
              [](Cell a, Cell b) { return a.lane != b.lane ? a.lane < b.lane : a.row < b.row; });
    if (grid == 3) {
        const auto middle = std::find_if(cells.begin(), cells.end(), [](Cell c) { return c.lane == 2; });
        // Lanes 1, 2, 3 become 2, 1, 3. Only one cell is moved, so a run with two cells in the
        // middle lane still fails rowProblem.
        if (middle != cells.end()) std::rotate(cells.begin(), middle, middle + 1);
    }
}

int distance(Cell a, Cell b) { return std::abs(a.lane - b.lane) + std::abs(a.row - b.row); }

}  // namespace

const GridSpec& grid3() {
    // The 3 × 3 grid leaves the fourth places null, so lane or row 4 must never be looked up in
    // it.
    static const GridSpec g{3, {"-0.33333", "0", "0.33333", nullptr}, {"15.33333", "15", "14.66666", nullptr}};
    return g;
}

const GridSpec& grid4() {
    static const GridSpec g{4,
                            {"-0.4211121", "-0.1399999", "0.1389999", "0.4200001"},
                            {"15.33333", "15.05133", "14.76958", "14.48708"}};
    return g;
}

float cellX(Cell cell, int grid) {
    const GridSpec& g = grid == 3 ? grid3() : grid4();
    // There is no range check: the cell must lie on the grid, or the index leaves the table.
    return std::strtof(g.x[static_cast<std::size_t>(cell.lane - 1)], nullptr);
}

float cellY(Cell cell, int grid) {
    const GridSpec& g = grid == 3 ? grid3() : grid4();
    return std::strtof(g.y[static_cast<std::size_t>(cell.row - 1)], nullptr);
}

std::vector<Cell> walk(Pattern pattern, int count, int n, Dice& dice) {
    std::vector<Cell> cells;
    // All three draws are made before the loop, whatever the pattern, so every walk takes the same
    // number of rolls from the dice.
    const bool reverse = dice.chance(0.5);
    const int pick = 1 + dice.below(n);
    const int offset = dice.below(2 * n);
    for (int i = 0; i < count; ++i) {
        const int j = i + offset;
        Cell c;
        switch (pattern) {
            case Pattern::Sweep:   // along a row, dropping a row at every turn
                // j / (2n - 2) counts the trips there and back. With n = 4 and pick = 2, j = 0 to
                // 5 plays lanes 1, 2, 3, 4, 3, 2 in row 2, and j = 6 starts again at lane 1 in row
                // 3.
                c = {pingPong(j, n), pingPong(pick - 1 + j / (2 * n - 2), n)};
                break;
            case Pattern::Climb:   // up a column from the bottom, moving over a lane at every turn
                c = {pingPong(pick - 1 + j / (2 * n - 2), n), n + 1 - pingPong(j, n)};
                break;
            case Pattern::Zigzag:   // left, right, left … while the rows go down and up
                c = {j % 2 == 0 ? 1 : n, pingPong(j, n)};
                break;
            case Pattern::Diagonal: {   // corner to corner, then along the other diagonal
                const int k = pingPong(j, n);
                // The parity of the trip count chooses the diagonal. For n = 3, j = 0 to 3 runs
                // 1,1 2,2 3,3 2,2 and j = 4 begins the other one at 1,3.
                c = (j / (2 * n - 2)) % 2 == 0 ? Cell{k, k} : Cell{k, n + 1 - k};
                break;
            }
            case Pattern::Mirror: {   // a cell and its mirror image, stepping down the rows
                // Halving j keeps both cells of a pair in the same row.
                const int row = pingPong(pick - 1 + j / 2, n);
                // On the 4 × 4 grid outer pairs (lanes 1 and 4) alternate with inner ones (2 and
                // 3). On the 3 × 3 grid lane 2 is its own mirror image, so the pair stays at 1 and
                // 3.
                const int lane = j % 4 < 2 ? 1 : (n == 4 ? 2 : 1);
                c = {j % 2 == 0 ? lane : n + 1 - lane, row};
                break;
            }
            case Pattern::Ring: {
                const std::vector<Cell> r = ring(n);
                c = r[static_cast<std::size_t>(j) % r.size()];
                break;
            }
            case Pattern::Snake: {   // row by row, each row the other way
                // After the last row the walk jumps back to row 1. For n = 3, j = 3 to 5 plays row
                // 2 as lanes 3, 2, 1.
                const int row = (j / n) % n + 1;
                const int along = j % n;
                c = {row % 2 == 1 ? along + 1 : n - along, row};
                break;
            }
            case Pattern::Centre: {   // home in the middle, out to the edges and back
                if (n == 3) {
                    const Cell edges[4] = {{2, 1}, {3, 2}, {2, 3}, {1, 2}};
                    c = j % 2 == 0 ? Cell{2, 2} : edges[(j / 2) % 4];
                } else {
                    // A 4 × 4 grid has no middle cell, so the four inner ones take turns, each
                    // followed by the corner diagonally next to it.
                    const Cell inner[4] = {{2, 2}, {3, 2}, {3, 3}, {2, 3}};
                    const Cell corners[4] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
                    c = j % 2 == 0 ? inner[(j / 2) % 4] : corners[(j / 2) % 4];
                }
                break;
            }
        }
        cells.push_back(c);
    }
    if (reverse) std::reverse(cells.begin(), cells.end());
    return cells;
}

std::vector<Cell> mirrored(const std::vector<Cell>& cells, int grid) {
    std::vector<Cell> out;
    out.reserve(cells.size());
    // Keeps the order of the cells, and lane 2 of the 3 × 3 grid maps to itself, so a middle-lane
    // cell in first place stays there.
    for (Cell c : cells) out.push_back({grid + 1 - c.lane, c.row});
    return out;
}

std::vector<Cell> chordAt(Cell anchor, int size, int grid, Dice& dice) {
    // No straight run on the 3 × 3 grid is longer than 3 cells.
    size = std::clamp(size, 1, grid == 3 ? 3 : 4);
    if (size == 1) return {anchor};
    for (; size >= 2; --size) {
        std::vector<Candidate> candidates;
        runsThrough(anchor, size, grid, false, candidates);
        // A cell in the middle lane is its own mirror image and would make a chord with the same
        // cell twice.
        if (size == 2 && anchor.lane != grid + 1 - anchor.lane)   // the cell and its mirror image
            candidates.push_back({{anchor, {grid + 1 - anchor.lane, anchor.row}}, 2});
        if (size == 4 && anchor.lane == anchor.row)   // the whole diagonal, ends included
            runsThrough({1, 1}, 4, grid, false, candidates);
        // The order must be set before the filter runs, because rowProblem judges a middle-lane
        // cell by its place in the list.
        for (Candidate& c : candidates) orderForFile(c.cells, grid);
        std::erase_if(candidates, [grid](const Candidate& c) { return !rowProblem(c.cells, grid).empty(); });
        if (candidates.empty()) {
            // Nothing through the anchor (the 3 × 3 middle column allows one cell a row): the nearest
            // line of that size elsewhere.
            runsThrough(anchor, size, grid, true, candidates);
            for (Candidate& c : candidates) orderForFile(c.cells, grid);
            std::erase_if(candidates, [grid](const Candidate& c) { return !rowProblem(c.cells, grid).empty(); });
            if (candidates.empty()) continue;
            auto near = [anchor](const Candidate& c) {
                int best = 99;
                for (Cell cell : c.cells) best = std::min(best, distance(cell, anchor));
                return best;
            };
            // The list is not empty here, so the iterator can be followed. All candidates at the
            // smallest distance stay, which leaves the choice among them to the weighted draw.
            const int nearest = near(*std::min_element(candidates.begin(), candidates.end(),
                                                       [&](const Candidate& a, const Candidate& b) {
                                                           return near(a) < near(b);
                                                       }));
            std::erase_if(candidates, [&](const Candidate& c) { return near(c) != nearest; });
        }
        int total = 0;
        for (const Candidate& c : candidates) total += c.weight;
        // Weights 3, 2 and 1 make a total of 6. A roll of 4 is not below 3, drops to 1, and 1 is
        // below 2, so the second candidate is taken.
        int roll = dice.below(total);
        for (const Candidate& c : candidates) {
            if (roll < c.weight) return c.cells;
            roll -= c.weight;
        }
    }
    return {anchor};
}

// Returns the first objection found, or an empty text for a row that may stand; chordAt relies on
// that empty text.
std::string rowProblem(const std::vector<Cell>& cells, int grid) {
    if (cells.empty() || cells.size() > 4) return "a row holds 1 to 4 cells";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Has to come before the line test, since cellX and cellY index their tables unchecked.
        if (!onGrid(cells[i], grid)) return "a cell lies off the grid";
        for (std::size_t j = 0; j < i; ++j)
            if (cells[i] == cells[j]) return "a cell occurs twice in a row";
        if (grid == 3 && cells[i].lane == 2 && i > 0) return "only cell 1 may lie in the middle lane (x = 0)";
    }
    if (cells.size() < 3) return "";
    // The line through the two cells farthest apart must pass through every other one.
    std::size_t a = 0, b = 1;
    float far = -1;
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const float dx = cellX(cells[j], grid) - cellX(cells[i], grid);
            const float dy = cellY(cells[j], grid) - cellY(cells[i], grid);
            if (dx * dx + dy * dy > far) far = dx * dx + dy * dy, a = i, b = j;
        }
    const float ax = cellX(cells[a], grid), ay = cellY(cells[a], grid);
    const float dx = cellX(cells[b], grid) - ax, dy = cellY(cells[b], grid) - ay;
    // Repeated cells were turned away above, so the two ends differ and the length is not zero.
    const float length = std::sqrt(dx * dx + dy * dy);
    for (Cell c : cells) {
        // The tolerance is needed because the lanes of the 4 × 4 grid are not evenly spaced, so
        // even its diagonals are slightly bent. On the 3 × 3 grid, cells 2,2 1,1 3,1 put the first
        // one 0.33333 off the line, far over the limit.
        const float off = std::abs((cellX(c, grid) - ax) * dy - (cellY(c, grid) - ay) * dx) / length;
        if (off > 0.03f) return "the cells of a chord are not on one line";
    }
    return "";
}

}  // namespace chartgen
