// chart_writer.h: the ten charts the game plays from files, and how each is written. A stage's song
// has one form (count-in, intro, verses, build-ups, choruses, breaks, ending, in 8-beat phrases) and
// one rhythm per phrase, shared by its Easy and Normal charts, so both follow the same music and the
// Easy chart hits the strongest beats of the Normal one. Each chart is then tuned to its density.
#pragma once
#include <string>
#include <vector>

namespace chartgen {

struct ChartPlan {
    const char* file;        // "shutter1.csv", under assets/charts/
    const char* scene;       // its song scene in the song table (tempo and chart unit come from there)
    int stage;               // 3 … 9
    bool normal;             // 4 × 4 grid with chords; else 3 × 3
    double cubesPerSecond;   // the density it is tuned to, over its span from first to last row
    int endBeat;             // the beat of the final chord; 0: the form's own
};
const std::vector<ChartPlan>& chartPlans();

// "" when the song table's scene plays the plan's file; else why not (its chart was replaced).
std::string tableMismatch(const ChartPlan& plan);

struct GeneratedChart {
    std::string csv;       // the file's text
    std::string summary;   // rows, cells, span and density, for the console
    std::string problem;   // "" when every row keeps the rules
    int rows = 0, cells = 0;
    double cubesPerSecond = 0;
};
GeneratedChart generateChart(const ChartPlan& plan);

}  // namespace chartgen
