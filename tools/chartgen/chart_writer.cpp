#include "chart_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "chart_shapes.h"
#include "songs/song_table.h"
#include "stage/csv_chart.h"

namespace chartgen {
namespace {

enum class Part { Intro, Verse, Build, Chorus, Break, Outro };

struct Section {
    Part part;
    int bars;   // even: a section is made of 8-beat phrases
};

// The song's form: the longest of three that keeps the charted span near 116 seconds or less, so a
// slow song and a fast one last about as long.
std::vector<Section> formFor(double bpm) {
    using P = Part;
    const std::vector<std::vector<Section>> forms = {
        {{P::Intro, 4}, {P::Verse, 8}, {P::Build, 4}, {P::Chorus, 8}, {P::Break, 2}, {P::Verse, 8}, {P::Build, 4},
         {P::Chorus, 8}, {P::Break, 2}, {P::Build, 4}, {P::Chorus, 8}, {P::Outro, 4}},
        {{P::Intro, 4}, {P::Verse, 8}, {P::Build, 4}, {P::Chorus, 8}, {P::Break, 2}, {P::Verse, 8}, {P::Build, 4},
         {P::Chorus, 8}, {P::Outro, 4}},
        {{P::Intro, 4}, {P::Verse, 8}, {P::Build, 4}, {P::Chorus, 8}, {P::Break, 2}, {P::Verse, 4}, {P::Build, 4},
         {P::Chorus, 8}, {P::Outro, 4}},
    };
    for (const auto& form : forms) {
        int bars = 0;
        for (const Section& s : form) bars += s.bars;
        if ((bars - 1) * 4 * 60.0 / bpm <= 116.0) return form;
    }
    return forms.back();
}

// The order in which a phrase's eight beats fill as it gets busier: the first n of a list are the
// phrase's rhythm at n rows. Every list starts on the downbeat and the half-phrase.
constexpr int kOrders[5][8] = {
    {0, 4, 2, 6, 7, 3, 5, 1},   // straight
    {0, 4, 6, 3, 2, 7, 1, 5},   // pushed
    {0, 4, 2, 3, 6, 7, 1, 5},   // gallop
    {0, 4, 3, 6, 7, 2, 1, 5},   // syncopated
    {0, 4, 2, 6, 1, 3, 5, 7},   // driving
};

struct Phrase {
    Part part;
    int index;       // within its section
    int count;       // phrases in the section
    int startBeat;
    int order;       // which of kOrders
    int shape;       // phrases of a section that share a shape share their walk (A A' B A)
    bool answer;     // the mirrored answer of the phrase before it
    bool last;       // the song's last phrase: its second bar holds only the final chord
};

struct Song {
    std::vector<Phrase> phrases;
    int firstBeat = 0;
    int endBeat = 0;
};

// The form laid out in phrases, shared by a stage's Easy and Normal charts.
Song songFor(const ChartPlan& plan, double bpm, unsigned seed) {
    Song song;
    const std::vector<Section> form = formFor(bpm);
    int bars = 0;
    for (const Section& s : form) bars += s.bars;
    // A bar of count-in unless the chart must end on a given beat.
    song.endBeat = plan.endBeat > 0 ? plan.endBeat : 4 + 4 * (bars - 1);
    song.firstBeat = song.endBeat - 4 * (bars - 1);
    Dice dice(seed * 7919u + 1u);
    int beat = song.firstBeat;
    for (std::size_t s = 0; s < form.size(); ++s) {
        const int count = form[s].bars / 2;
        const int a = dice.below(5), b = (a + 1 + dice.below(4)) % 5;
        for (int i = 0; i < count; ++i) {
            // Four phrases go A A' B A; two go A B; one is A.
            const bool isB = (count == 4 && i == 2) || (count == 2 && i == 1);
            Phrase p{form[s].part, i, count, beat, isB ? b : a, isB ? 1 : 0, count == 4 && i == 1,
                     s + 1 == form.size() && i + 1 == count};
            song.phrases.push_back(p);
            beat += 8;
        }
    }
    return song;
}

// Rows a phrase holds before the density scale: quiet intro, steady verses, a build that fills every
// beat, busy choruses, a break of one row and a bar of rest, an ending that thins out.
double baseRows(const Phrase& p) {
    switch (p.part) {
        case Part::Intro: return p.index == 0 ? 3 : 4;
        case Part::Verse: return p.shape == 1 ? 5 : 4;
        case Part::Build: return 4 + 4.0 * (p.index + 1) / p.count;
        case Part::Chorus: return p.shape == 1 ? 7 : 6;
        case Part::Break: return 1;
        case Part::Outro: return 4;
    }
    return 4;
}

double baseChord(const Phrase& p, bool normal) {
    switch (p.part) {
        case Part::Intro: return normal ? 0.2 : 0.0;
        case Part::Verse: return normal ? 0.35 : 0.07;
        case Part::Build: return normal ? 0.45 : 0.12;
        case Part::Chorus: return normal ? 0.55 : 0.18;
        case Part::Break: return normal ? 1.0 : 0.0;
        case Part::Outro: return normal ? 0.4 : 0.1;
    }
    return 0;
}

struct Row {
    int beat;
    std::vector<Cell> cells;
};

// Easy chords are pairs, with a line of three at the loud moments; Normal chords grow with the part.
int chordSize(Dice& dice, bool normal, Part part) {
    const bool loud = part == Part::Chorus || part == Part::Build;
    if (part == Part::Intro) return 2;
    if (!normal) return loud && dice.chance(0.2) ? 3 : 2;
    const int roll = dice.below(100);
    if (!loud) return roll < 75 ? 2 : 3;
    return roll < 55 ? 2 : (roll < 83 ? 3 : 4);
}

// The last chord: corner to corner through the middle, one diagonal or the other by the stage.
std::vector<Cell> finalChord(int grid, int stage) {
    std::vector<Cell> cells;
    for (int i = 1; i <= grid; ++i) cells.push_back(stage % 2 == 0 ? Cell{i, i} : Cell{i, grid + 1 - i});
    if (grid == 3) std::rotate(cells.begin(), cells.begin() + 1, cells.begin() + 2);   // the middle first
    return cells;
}

std::vector<Row> writeRows(const ChartPlan& plan, const Song& song, unsigned seed, double scale) {
    const int grid = plan.normal ? 4 : 3;
    Dice dice(seed * 104729u + (plan.normal ? 2u : 1u));
    std::vector<Row> rows;
    std::vector<std::vector<Cell>> walks(2);   // the current section's A and B walks
    for (const Phrase& p : song.phrases) {
        if (p.index == 0) {
            for (auto& w : walks) w = walk(static_cast<Pattern>(dice.below(kPatternCount)), 8, grid, dice);
        }
        std::vector<int> beats;
        if (p.last) {
            // The ending: a run into the final chord on the last bar's downbeat.
            beats = plan.normal || scale >= 1.0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 2, 3};
            beats.push_back(4);
        } else if (p.part == Part::Break) {
            beats = {0};   // then a bar of rest
            if (scale >= 1.3) beats.push_back(2);
        } else {
            // Phrases cross to one more row at different scales (a golden-ratio spread of thresholds),
            // so the density grows smoothly with the scale instead of in whole-song jumps.
            const int phraseNumber = p.startBeat / 8;   // phrases are eight beats long
            const double spread = std::fmod(phraseNumber * 0.6180339887, 1.0);
            const int n = std::clamp(static_cast<int>(std::floor(baseRows(p) * scale + spread)), 1, 8);
            beats.assign(kOrders[p.order], kOrders[p.order] + n);
            std::sort(beats.begin(), beats.end());
        }
        std::vector<Cell> cells = walks[static_cast<std::size_t>(p.shape)];
        if (p.answer) cells = mirrored(cells, grid);
        const double chordChance = std::min(0.95, baseChord(p, plan.normal) * (0.6 + 0.4 * scale));
        for (std::size_t i = 0; i < beats.size(); ++i) {
            const int at = beats[i];
            const Cell anchor = cells[i % cells.size()];
            if (p.last && at == 4) {
                rows.push_back({p.startBeat + at, finalChord(grid, plan.stage)});
                continue;
            }
            int size = 1;
            if (p.part == Part::Chorus && p.index == 0 && i == 0) size = plan.normal ? 4 : 3;
            else if (p.part == Part::Build && p.index + 1 == p.count && i + 1 == beats.size())
                size = plan.normal ? 3 : 2;   // the build's last beat leads into the chorus
            else if (dice.chance(at % 4 == 0 ? std::min(0.95, chordChance * 1.5) : chordChance * 0.8))
                size = chordSize(dice, plan.normal, p.part);
            rows.push_back({p.startBeat + at, chordAt(anchor, size, grid, dice)});
        }
    }
    return rows;
}

std::string csvText(const std::vector<Row>& rows, int grid) {
    const GridSpec& g = grid == 3 ? grid3() : grid4();
    std::string text;
    int num = 1;
    for (const Row& r : rows) {
        text += std::to_string(r.beat) + "," + std::to_string(num++);
        for (std::size_t i = 0; i < 4; ++i) {
            if (i < r.cells.size()) {
                text += ",";
                text += g.x[static_cast<std::size_t>(r.cells[i].lane - 1)];
                text += ",";
                text += g.y[static_cast<std::size_t>(r.cells[i].row - 1)];
            } else {
                text += ",0,0";
            }
        }
        text += "\n";
    }
    return text;
}

int cellTotal(const std::vector<Row>& rows) {
    int n = 0;
    for (const Row& r : rows) n += static_cast<int>(r.cells.size());
    return n;
}

double densityOf(const std::vector<Row>& rows, double unit) {
    if (rows.size() < 2) return 0;
    return cellTotal(rows) / ((rows.back().beat - rows.front().beat) * unit);
}

}  // namespace

const std::vector<ChartPlan>& chartPlans() {
    // Densities rise with the stage: Easy from stage 3 to 9 above Concord's Easy chart (E2, 1.66 cubes
    // a second), Normal from stage 3 to 5 above the built-in Normal charts and below Try To Fly's
    // (H2, 2.63), and each Normal chart above its stage's Easy one.
    static const std::vector<ChartPlan> plans = {
        {"shutter1.csv", "Shutter1", 3, false, 1.70, 0},
        {"shutter2.csv", "Shutter2", 3, true, 2.00, 0},
        {"love_this_beat1.csv", "LoveThisBeat1", 4, false, 1.78, 0},
        {"love_this_beat2.csv", "LoveThisBeat2", 4, true, 2.15, 0},
        {"rise_to_the_challenge1.csv", "RiseToTheChallenge1", 5, false, 1.86, 0},
        {"rise_to_the_challenge2.csv", "RiseToTheChallenge2", 5, true, 2.30, 0},
        // Ends on H2's last beat, so the stage's shared music ends once for both.
        {"try_to_fly1.csv", "TryToFly1", 6, false, 1.94, 262},
        {"effective_break_through1.csv", "EffectiveBreakThrough1", 7, false, 2.02, 0},
        {"reload1.csv", "ReLoad1", 8, false, 2.10, 0},
        {"go_when1.csv", "GoWhen1", 9, false, 2.20, 0},
    };
    return plans;
}

std::string tableMismatch(const ChartPlan& plan) {
    const std::optional<SongScene> scene = songScene(plan.scene);
    if (!scene || scene->runner != ChartRunner::Csv)
        return std::string("the song table has no chart-file scene ") + plan.scene;
    if (scene->chartFile != std::string("charts/") + plan.file)
        return "the song table plays " + std::string(scene->chartFile) + " in " + plan.scene;
    return "";
}

GeneratedChart generateChart(const ChartPlan& plan) {
    GeneratedChart out;
    out.problem = tableMismatch(plan);
    if (!out.problem.empty()) return out;
    const std::optional<SongScene> scene = songScene(plan.scene);
    const double unit = scene->timeOut;
    const unsigned seed = scene->synth.seed;
    const int grid = plan.normal ? 4 : 3;
    const Song song = songFor(plan, scene->synth.bpm, seed);

    // The density scale whose chart comes nearest the plan's density (the first of equals).
    std::vector<Row> best;
    double bestError = 1e9;
    for (int step = 0; step <= 160; ++step) {
        const double scale = 0.4 + step * 0.01;
        std::vector<Row> rows = writeRows(plan, song, seed, scale);
        const double error = std::abs(densityOf(rows, unit) - plan.cubesPerSecond);
        if (error < bestError) bestError = error, best = std::move(rows);
    }

    for (const Row& r : best) {
        const std::string problem = rowProblem(r.cells, grid);
        if (!problem.empty()) {
            out.problem = "beat " + std::to_string(r.beat) + ": " + problem;
            return out;
        }
    }
    for (std::size_t i = 1; i < best.size(); ++i)
        if (best[i].beat <= best[i - 1].beat) {
            out.problem = "beat " + std::to_string(best[i].beat) + " does not follow the row before it";
            return out;
        }
    out.csv = csvText(best, grid);
    // The loader's own reading: nothing malformed, hidden or out of sequence.
    const CsvChart parsed = parseCsvChart(out.csv);
    const CsvChartAnalysis analysis = analyzeCsvChart(parsed);
    if (parsed.malformed || analysis.rowsLost() || !analysis.hiddenCellLines.empty() ||
        parsed.rows.size() != best.size()) {
        out.problem = "the loader would not play every row as written";
        return out;
    }

    out.rows = static_cast<int>(best.size());
    out.cells = cellTotal(best);
    out.cubesPerSecond = densityOf(best, unit);
    int sizes[5] = {};
    for (const Row& r : best) ++sizes[r.cells.size()];
    char text[200];
    std::snprintf(text, sizeof text, "%3d rows %3d cells (1:%d 2:%d 3:%d 4:%d) beats %d-%d, %.0f s, %.2f cubes/s",
                  out.rows, out.cells, sizes[1], sizes[2], sizes[3], sizes[4], best.front().beat, best.back().beat,
                  (best.back().beat - best.front().beat) * unit, out.cubesPerSecond);
    out.summary = text;
    return out;
}

}  // namespace chartgen
