// A player's song folder as the game reads it: the input is split at lines "----" into song.json, the
// Easy chart, the music's first bytes and the cover's, written into songs/fuzz/ (with a chart in a
// subfolder and one outside the folder for the names to reach). Any fault is the song's `problem`: never
// an exception, a crash, or a playable song whose files the game cannot use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_file.h"
#include "songs/song_folder.h"
#include "stage/csv_chart.h"

namespace {

std::vector<std::string_view> partsOf(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t cut = text.find("\n----\n");
        if (cut == std::string_view::npos || parts.size() == 3) break;
        parts.push_back(text.substr(0, cut));
        text.remove_prefix(cut + 6);
    }
    parts.push_back(text);
    parts.resize(4);
    return parts;
}

void write(const std::filesystem::path& file, std::string_view bytes) {
    fuzz::writeFile(file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto& root = fuzz::scratch();
    const auto folder = root / "songs" / "fuzz";
    const std::vector<std::string_view> parts = partsOf({reinterpret_cast<const char*>(data), size});
    write(folder / "song.json", parts[0]);
    write(folder / "easy.csv", parts[1]);
    write(folder / "sub" / "normal.csv", parts[1]);
    write(root / "songs" / "outside.csv", parts[1]);
    write(folder / "music.wav", parts[2]);
    write(folder / "music.ogg", parts[2]);
    write(folder / "cover.png", parts[3]);

    const FolderSong song = readSongFolder(root, "fuzz");
    if (song.playable()) {
        // What the reader accepted, the song scenes can use: a chart that parses, a named music file, and
        // paths that stay inside the folder.
        bool anyChart = false;
        for (const std::string& chart : song.charts) {
            if (chart.empty()) continue;
            anyChart = true;
            if (chart.rfind("songs/fuzz/", 0) != 0 || chart.find("..") != std::string::npos) std::abort();
        }
        if (!anyChart || song.music.rfind("songs/fuzz/", 0) != 0) std::abort();
        if (!(song.unitSeconds > 0)) std::abort();
        if (!song.cover.empty() && song.cover.rfind("songs/fuzz/", 0) != 0) std::abort();
        const CsvChart chart = parseCsvChart(parts[1]);
        if (song.hasChart(Difficulty::Easy) && song.charts[0] == "songs/fuzz/easy.csv" && chart.malformed) std::abort();
    }
    (void)scanSongFolders(root, root / "no-data-dir");
    return 0;
}
