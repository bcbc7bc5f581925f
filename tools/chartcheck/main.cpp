// chartcheck: checks chart files as the game's CSVLoader reads them and sums each one up.
//   chartcheck assets/charts/*.csv
//   chartcheck --time-out 0.6 assets/charts/shutter1.csv
#include <CLI/CLI.hpp>
#include <cstdio>

#include "chart_report.h"
#include "platform/app/number_option.h"

int main(int argc, char** argv) try {
    CLI::App app{"chartcheck: checks chart files as the game reads them, and sums each one up", "chartcheck"};
    std::vector<std::string> files;
    float timeOut = 0.5f;
    app.add_option("files", files, "the chart files (FILE.csv …)")->required();
    app.add_option("--time-out", timeOut, "seconds per chart unit, for the densest second (the scene's TimeOut)")
        ->check(CLI::Validator(numberOption({0, false}), "above 0"));
    app.footer(
        "Errors (on stderr, worded as the game's log lines): a file that cannot be read as text, a row that\n"
        "breaks the format (with its line), rows that can never play because their num is out of sequence\n"
        "(a gap, a repeat, a num that is not a whole number from 1), and cells that a zero coordinate before\n"
        "them hides (only cell 1 may lie at x = 0 or y = 0). A shipped chart must have none of them.\n"
        "Warnings (\"warning: …\"): cells on neither grid, a chart mixing the grids, a chord whose cells are not\n"
        "on one straight line, rows less than one unit apart.\n"
        "The summary (on stdout): rows, cells, the grid, cells per row, first and last time factor, and the\n"
        "densest second at --time-out seconds a unit.\n"
        "Exit status: 0 when no file has an error (warnings allowed), 2 when any file has one or the\n"
        "command line is wrong.\n");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    int failed = 0;
    for (const std::string& file : files) {
        const ChartReport report = checkChartFile(file, timeOut);
        for (const std::string& line : report.errors) std::fprintf(stderr, "%s\n", line.c_str());
        for (const std::string& line : report.warnings) std::fprintf(stderr, "warning: %s\n", line.c_str());
        for (const std::string& line : report.summary) std::printf("%s\n", line.c_str());
        failed += report.failed();
    }
    if (files.size() > 1)
        std::printf("%zu files checked, %d with errors\n", files.size(), failed);
    return failed > 0 ? 2 : 0;
} catch (const std::exception& e) {
    // Out of memory or a failing system call: one line and the error status, not an abort.
    std::fprintf(stderr, "chartcheck: stopped: %s\n", e.what());
    return 2;
} catch (...) {
    std::fprintf(stderr, "chartcheck: stopped on an unknown error\n");
    return 2;
}
