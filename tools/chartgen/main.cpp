// chartgen: writes the game's ten chart files (assets/charts/*.csv) from fixed seeds, so they can be
// regenerated, reviewed as code and tuned in one place.
//   chartgen --out assets/charts            writes every chart and prints its summary
//   chartgen --out /tmp/charts --only shutter1.csv
// Each chart follows the form of its song (song_form.h), fills its phrases with rhythms and moving
// patterns (chart_writer.h), and is tuned to the density its stage asks for.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "chart_writer.h"

int main(int argc, char** argv) try {
    CLI::App app{"chartgen: writes the game's chart files from fixed seeds", "chartgen"};
    std::string out;
    std::vector<std::string> only;
    app.add_option("--out", out, "the folder to write the chart files into (assets/charts)")->required();
    app.add_option("--only", only, "write only these files (by name, e.g. shutter1.csv)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int written = 0;
    for (const chartgen::ChartPlan& plan : chartgen::chartPlans()) {
        if (!only.empty() && std::find(only.begin(), only.end(), plan.file) == only.end()) continue;
        // A scene whose chart someone replaced keeps it: the generator writes only what the table plays.
        if (const std::string mismatch = chartgen::tableMismatch(plan); !mismatch.empty()) {
            std::printf("%-30s skipped: %s\n", plan.file, mismatch.c_str());
            continue;
        }
        const chartgen::GeneratedChart chart = chartgen::generateChart(plan);
        if (!chart.problem.empty()) {
            std::fprintf(stderr, "chartgen: %s: %s\n", plan.file, chart.problem.c_str());
            return 2;
        }
        const std::filesystem::path file = std::filesystem::path(out) / plan.file;
        std::ofstream stream(file, std::ios::binary);
        stream << chart.csv;
        stream.close();
        if (!stream) {
            std::fprintf(stderr, "chartgen: cannot write %s\n", file.c_str());
            return 2;
        }
        std::printf("%-30s %s\n", plan.file, chart.summary.c_str());
        ++written;
    }
    if (written == 0 && !only.empty()) {
        std::fprintf(stderr, "chartgen: no chart of the song table matches --only\n");
        return 2;
    }
    return 0;
} catch (const std::exception& e) {
    // Out of memory or a failing system call: one line and the error status, not an abort.
    std::fprintf(stderr, "chartgen: stopped: %s\n", e.what());
    return 2;
} catch (...) {
    std::fprintf(stderr, "chartgen: stopped on an unknown error\n");
    return 2;
}
