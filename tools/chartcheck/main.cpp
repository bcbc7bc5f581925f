// chartcheck: checks chart files as the game's CSVLoader reads them and sums each one up.
//   chartcheck assets/charts/*.csv
//   chartcheck --time-out 0.6 assets/charts/shutter1.csv
//   chartcheck --song ~/.local/share/cleave/songs/mysong      (a whole song folder, as the game reads it)
#include <CLI/CLI.hpp>
#include <cstdio>

#include "chart_report.h"
#include "platform/app/number_option.h"
#include "songs/song_folder.h"

namespace {

// A song folder: what keeps the game from playing it, else each chart's warnings and summary at the
// song's own unit.
int checkSong(const std::string& dir) {
    const FolderSong song = readSongFolderAt(dir);
    // A song the game cannot play ends the check here, before any chart is opened, with the same
    // status as a faulty chart.
    if (!song.playable()) {
        std::fprintf(stderr, "%s: %s; the game cannot play this song\n", dir.c_str(), song.problem.c_str());
        return 2;
    }
    std::printf("%s: \"%s\" by \"%s\", %.4g s a unit, music %s\n", dir.c_str(), song.title.c_str(),
                song.artist.c_str(), song.unitSeconds, song.music.c_str());
    int failed = 0;
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
        // A difficulty without a chart is passed over and does not count as a fault.
        if (!song.hasChart(d)) continue;
        // The unit comes from the song itself, so a --time-out given along with --song changes
        // nothing.
        const ChartReport report =
            checkChartFile((song.root / song.charts[static_cast<std::size_t>(d)]).string(), song.unitSeconds);
        std::printf("%s (scene %s):\n", difficultyName(d), folderSceneName(song.folder, d).c_str());
        // Errors and warnings go to stderr and the summary to stdout, so a redirected stdout holds
        // the figures without the complaints.
        for (const std::string& line : report.errors) std::fprintf(stderr, "%s\n", line.c_str());
        for (const std::string& line : report.warnings) std::fprintf(stderr, "warning: %s\n", line.c_str());
        for (const std::string& line : report.summary) std::printf("  %s\n", line.c_str());
        // Adds 0 or 1 per chart: the total counts charts with errors, not the errors, and warnings
        // leave it alone.
        failed += report.failed();
    }
    return failed > 0 ? 2 : 0;
}

}  // namespace

// The try covers the whole body of main, so an exception from reading a song or chart also ends in
// one of the handlers at the bottom.
int main(int argc, char** argv) try {
    CLI::App app{"chartcheck: checks chart files as the game reads them, and sums each one up", "chartcheck"};
    std::vector<std::string> files;
    // Stays in force when --time-out is not given.
    float timeOut = 0.5f;
    std::string songDir;
    app.add_option("files", files, "the chart files (FILE.csv …)");
    app.add_option("--song", songDir, "check a whole song folder (song.json, its music, cover and charts)");
    // The validator runs during app.parse, so a value it refuses arrives as a ParseError and is
    // handled like any other mistake on the command line.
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
        // A request for help also arrives as a ParseError. app.exit prints the fitting text and
        // returns 0 for help; the library's various other codes are all turned into 2, the status
        // the footer promises.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!songDir.empty()) {
        // Checked by hand after parsing, because the parser accepts both together.
        if (!files.empty()) {
            std::fprintf(stderr, "chartcheck: give chart files or --song, not both\n");
            return 2;
        }
        return checkSong(songDir);
    }
    // An empty command line is an error rather than a check that passes with nothing to do, so a
    // script whose file list comes out empty gets status 2.
    if (files.empty()) {
        std::fprintf(stderr, "chartcheck: name the chart files to check, or --song DIR\n");
        return 2;
    }

    // One bad file does not stop the loop; the status is settled only after every file has been
    // reported.
    int failed = 0;
    for (const std::string& file : files) {
        const ChartReport report = checkChartFile(file, timeOut);
        for (const std::string& line : report.errors) std::fprintf(stderr, "%s\n", line.c_str());
        for (const std::string& line : report.warnings) std::fprintf(stderr, "warning: %s\n", line.c_str());
        for (const std::string& line : report.summary) std::printf("%s\n", line.c_str());
        failed += report.failed();
    }
    // A single file's own lines already say it all, so the total appears from two files on.
    if (files.size() > 1)
        std::printf("%zu files checked, %d with errors\n", files.size(), failed);
    return failed > 0 ? 2 : 0;
} catch (const std::exception& e) {
    // Out of memory or a failing system call: one line and the error status, not an abort.
    std::fprintf(stderr, "chartcheck: stopped: %s\n", e.what());
    // The same status as for a chart with errors, so a caller need only tell 0 from 2.
    return 2;
} catch (...) {
    std::fprintf(stderr, "chartcheck: stopped on an unknown error\n");
    return 2;
}
