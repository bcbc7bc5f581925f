// songimport: turns a StepMania simfile into a song folder the game plays (docs/songs.md).
//   songimport song.sm --out ~/.local/share/cleave/songs/mysong
// It copies the music beside song.json, writes one chart per difficulty from the dance-single charts
// (Beginner and Easy -> Easy, Medium -> Normal, Hard and Challenge -> Hard; of two, the harder), and
// reports what it could not keep. Exit 0 on success, 2 with the file and line for a malformed simfile.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/store/text_resources.h"
#include "songs/simfile.h"
#include "songs/song_folder.h"

namespace fs = std::filesystem;
using namespace songimport;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "songimport: %s\n", message.c_str());
    return 2;
}

// The music the simfile names, inside the simfile's folder (also through links), or a reason.
std::optional<fs::path> musicFile(const fs::path& simDir, const std::string& name, std::string& problem) {
    const fs::path given(name);
    if (name.empty())
        problem = "the simfile names no #MUSIC";
    else if (given.has_root_path())
        problem = "#MUSIC \"" + name + "\" is an absolute path; the music must lie beside the simfile";
    else if (std::any_of(given.begin(), given.end(), [](const fs::path& p) { return p == ".."; }))
        problem = "#MUSIC \"" + name + "\" leaves the simfile's folder";
    if (!problem.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path real = fs::canonical(simDir / given, ec);
    const fs::path realDir = fs::canonical(simDir, ec);
    if (ec || real.empty()) {
        problem = "#MUSIC \"" + name + "\": no such file beside the simfile";
        return std::nullopt;
    }
    const auto [d, r] = std::mismatch(realDir.begin(), realDir.end(), real.begin(), real.end());
    if (d != realDir.end()) {
        problem = "#MUSIC \"" + name + "\" is a link that leads out of the simfile's folder";
        return std::nullopt;
    }
    if (!fs::is_regular_file(real, ec)) {
        problem = "#MUSIC \"" + name + "\" is not a regular file";
        return std::nullopt;
    }
    return real;
}

int run(int argc, char** argv) {
    CLI::App app{"songimport: turns a StepMania simfile (.sm, .ssc) into a song folder", "songimport"};
    std::string input, out;
    app.add_option("file", input, "the simfile (FILE.sm or FILE.ssc)")->required();
    app.add_option("--out", out, "the song folder to write (its name: letters, digits, '-' and '_')")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    const fs::path simPath = fs::absolute(input);
    const fs::path outDir = fs::absolute(out).lexically_normal();
    const std::string folder = (outDir.has_filename() ? outDir : outDir.parent_path()).filename().string();
    if (!isSongFolderName(folder))
        return fail("--out " + out + ": a song folder's name may hold only letters, digits, '-' and '_'");

    // Read as the game reads its text files: the same size cap, UTF-8 only.
    const TextLoad text = TextResources(simPath.parent_path()).load(simPath.filename().string());
    if (!text.ok()) return fail(input + ": " + text.message);
    const SimfileParse parsed = parseSimfile(text.text, input);
    if (!parsed.simfile) return fail(parsed.error);
    const Simfile& sim = *parsed.simfile;

    std::string problem;
    const auto music = musicFile(simPath.parent_path(), sim.music, problem);
    if (!music) return fail(input + ": " + problem);

    // One chart per game difficulty: the harder of two that map to it.
    std::map<std::string, const SimChart*> chosen;
    std::vector<std::string> left;
    for (const SimChart& c : sim.charts) {
        const std::string name = c.stepsType + " " + (c.difficulty.empty() ? "(no difficulty)" : c.difficulty);
        const auto game = gameDifficultyOf(c.difficulty);
        if (c.stepsType != "dance-single" || !game) {
            left.push_back(name + " (the game plays dance-single Beginner to Challenge)");
            continue;
        }
        const SimChart*& slot = chosen[*game];
        if (slot && difficultyRank(slot->difficulty) >= difficultyRank(c.difficulty)) {
            left.push_back(name + " (" + *game + " keeps " + slot->difficulty + ")");
            continue;
        }
        if (slot) left.push_back("dance-single " + slot->difficulty + " (" + *game + " keeps " + c.difficulty + ")");
        slot = &c;
    }
    if (chosen.empty()) return fail(input + ": no dance-single chart to import");

    // Half a beat of the opening tempo is the chart unit: notes in one panel closer than that are merged.
    const double unit = 30.0 / sim.timing.bpms.front().value;
    std::vector<const SimChart*> charts;
    charts.reserve(chosen.size());
    for (const auto& [d, c] : chosen) charts.push_back(c);
    const double delay = musicDelayFor(charts, sim.timing);
    if (delay > 60)
        return fail(input + ": the notes start more than 57 s before the music; the game cannot wait that long");

    // Every chart converted before anything is written: a chart the game cannot time leaves no folder.
    std::vector<ConvertedChart> converted;
    for (const auto& [difficulty, chart] : chosen) {
        converted.push_back(convertChart(*chart, chart->timing ? *chart->timing : sim.timing, unit, delay));
        if (!converted.back().problem.empty())
            return fail(input + ": " + difficulty + " (" + chart->difficulty + " at line " + std::to_string(chart->line) +
                        "): " + converted.back().problem);
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) return fail("--out " + out + ": cannot make the folder (" + ec.message() + ")");
    const std::string musicName = "music" + music->extension().string();
    fs::copy_file(*music, outDir / musicName, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot copy the music to " + (outDir / musicName).string() + " (" + ec.message() + ")");

    nlohmann::json chartsJson = nlohmann::json::object();
    std::size_t index = 0;
    for (const auto& [difficulty, chart] : chosen) {
        const ConvertedChart& chartRows = converted[index++];
        std::string file = difficulty + ".csv";
        for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::ofstream(outDir / file, std::ios::binary) << chartRows.csv;
        chartsJson[difficulty] = file;
        std::printf("%s: %s (meter %d): %zu rows, %zu notes kept", difficulty.c_str(), chart->difficulty.c_str(),
                    chart->meter, chartRows.rows.size(), chart->notes.size() - chartRows.merged - chartRows.warped);
        if (chartRows.merged) std::printf(", %d merged (less than a unit after a note in its panel)", chartRows.merged);
        if (chartRows.warped) std::printf(", %d inside warps dropped", chartRows.warped);
        if (chart->tails || chart->mines)
            std::printf(", %d hold ends and %d mines dropped", chart->tails, chart->mines);
        std::printf("\n");
    }
    nlohmann::json song = {{"title", sim.title.empty() ? simPath.stem().string() : sim.title},
                           {"artist", sim.artist},
                           {"unitSeconds", unit},
                           {"music", musicName},
                           {"musicDelay", delay},
                           {"previewStart", sim.sampleStartSeconds},
                           {"charts", chartsJson}};
    std::ofstream(outDir / "song.json", std::ios::binary) << song.dump(2) << "\n";
    for (const std::string& l : left) std::printf("not imported: %s\n", l.c_str());

    // The folder as the game will read it.
    const FolderSong check = readSongFolderAt(outDir);
    if (!check.playable()) return fail((outDir / "").string() + ": " + check.problem);
    std::printf("wrote %s: unit %.6g s, music start delay %.3f s\n", outDir.c_str(), unit, delay);
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Out of memory or a file system that fails under us: say so rather than abort.
        return fail(std::string("stopped: ") + e.what());
    }
}
