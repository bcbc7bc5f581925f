/*
 * Loads songs from folders, each described by a song.json, and gives their charts names as scenes
 * and record keys. Scanning and single reads both go through readFolderIn(), which checks the
 * folder itself and then lets readSong() check the fields and the files they name. Faults travel
 * as text, an empty string meaning none, and the first one ends up in the song's problem. Paths
 * kept in a song are relative to its root. The scene names are built and taken apart here too, and
 * the record keys are built on them.
 */
#include "songs/song_folder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/store/text_resources.h"
#include "stage/csv_chart.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<Difficulty, 3> kDifficulties{Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};
constexpr std::string_view kScenePrefix = "Song:";

// Whether `inner` is `outer` or lies below it; both canonical.
bool isInside(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components, not characters, so /a/songs2 does not count as inside
    // /a/songs. Outer has to be used up entirely for inner to lie in it.
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end();
}

// A file named in song.json: a relative path that stays inside the song's folder, also through links,
// and names a regular file. Gives the path relative to the root, or a problem.
struct Named {
    std::string relative;
    std::string problem;
};
Named resolveNamed(const fs::path& folderDir, const std::string& folderRel, const std::string& name) {
    if (name.empty()) return {{}, "the file name is empty"};
    // System calls end a path at a NUL, so the file opened would not be the one the full name
    // spells.
    if (name.find('\0') != std::string::npos) return {{}, "the file name holds a NUL byte"};
    const fs::path given(name);
    if (given.has_root_path())
        return {{}, "\"" + name + "\" is an absolute path; name a file inside the song's folder"};
    // Refused wherever it stands, even in "a/../b.csv" which would stay inside, and before the
    // disk is touched.
    for (const fs::path& part : given)
        if (part == "..") return {{}, "\"" + name + "\" leaves the song's folder; name a file inside it"};
    std::error_code ec;
    const fs::path full = folderDir / given;
    // symlink_status() looks at a link itself, not at its target. A link to nothing therefore
    // passes here and gets its own message from canonical() below.
    if (!fs::exists(fs::symlink_status(full, ec))) return {{}, name + ": no such file in the song's folder"};
    const fs::path real = fs::canonical(full, ec);
    if (ec) return {{}, name + ": a link that leads nowhere"};
    // Both sides are resolved first, since only then does a link in the middle of the path show
    // where it really leads.
    if (!isInside(real, fs::canonical(folderDir, ec)))
        return {{}, name + ": a link that leads out of the song's folder; put the file itself in the folder"};
    if (!fs::is_regular_file(real, ec)) return {{}, name + ": not a regular file"};
    // Gives back the name as written, tidied but with its links not resolved: "./easy.csv" in
    // songs/tune becomes "songs/tune/easy.csv".
    return {folderRel + "/" + given.lexically_normal().generic_string(), {}};
}

// The first bytes of a binary file, for a signature check.
std::string headOf(const fs::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // Cut to what was really read, so a short file gives fewer bytes and one that cannot be opened
    // gives none. The callers rely on this for their length checks.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string checkMusic(const fs::path& file, const std::string& name) {
    const std::string head = headOf(file, 12);
    // A WAV has "RIFF" at byte 0 and "WAVE" at byte 8; the four bytes between hold a size and are
    // not compared. For Ogg only the container's mark is looked at, not the codec inside.
    const bool wav = head.size() == 12 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WAVE") == 0;
    const bool ogg = head.size() >= 4 && head.compare(0, 4, "OggS") == 0;
    if (wav || ogg) return {};
    return name + ": neither a WAV nor an Ogg Vorbis file";
}

std::string checkCover(const fs::path& file, const std::string& name) {
    static const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);
    // A file under 8 bytes gives a shorter string and so cannot match.
    if (headOf(file, 8) == kPngSignature) return {};
    return name + ": not a PNG picture";
}

// A chart as the loader plays it: it must parse whole, lose no rows and launch at least one cube.
std::string checkChart(const std::string& text, const std::string& name) {
    const CsvChart chart = parseCsvChart(text);
    if (chart.malformed) return name + " line " + std::to_string(chart.malformed->line) + ": " + chart.malformed->what;
    const std::string loss = csvLossWarning(name, analyzeCsvChart(chart));
    // Cuts as many characters as "csv: " has, without looking at them. The warning has to start
    // with that prefix; a text shorter than it would make substr() throw.
    if (!loss.empty()) return loss.substr(std::string_view("csv: ").size());
    return {};
}

// The pointer leads into doc, so it is good only as long as doc lives and is not changed.
const nlohmann::json* field(const nlohmann::json& doc, const char* name) {
    const auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
}

// A number field within [low, high]; absent gives `fallback` when there is one.
std::string numberField(const nlohmann::json& doc, const char* name, double low, double high,
                        std::optional<float> fallback, float& out) {
    const nlohmann::json* v = field(doc, name);
    if (!v) {
        // The fallback is not held against the range. Without one the field is required.
        if (fallback) {
            out = *fallback;
            return {};
        }
        return std::string("song.json: \"") + name + "\" is missing";
    }
    if (!v->is_number()) return std::string("song.json: \"") + name + "\" is " + v->type_name() + ", not a number";
    const double d = v->get<double>();
    // Both ends of the range are allowed. The test is made on the double, before the cast to float
    // can round the value.
    if (!std::isfinite(d) || d < low || d > high)
        return std::string("song.json: \"") + name + "\" is out of range (" + std::to_string(low) + " to " +
            std::to_string(high) + ")";
    out = static_cast<float>(d);
    return {};
}

std::string stringField(const nlohmann::json& doc, const char* name, bool required, std::string& out) {
    const nlohmann::json* v = field(doc, name);
    // A missing optional field leaves out untouched, so the caller's initial value stands.
    if (!v) return required ? std::string("song.json: \"") + name + "\" is missing" : std::string();
    if (!v->is_string()) return std::string("song.json: \"") + name + "\" is " + v->type_name() + ", not a string";
    out = v->get<std::string>();
    if (required && out.empty()) return std::string("song.json: \"") + name + "\" is empty";
    // Counts bytes, so a title in a script that takes three bytes a character in UTF-8 reaches the
    // limit after 66 characters.
    if (out.size() > 200) return std::string("song.json: \"") + name + "\" is longer than 200 bytes";
    return {};
}

// Reads every field into song; the first fault found is the song's problem.
std::string readSong(FolderSong& song, const fs::path& folderDir, const std::string& folderRel) {
    // The loader is rooted at the song's root, not at its folder, so the names given to it carry
    // folderRel in front.
    const TextResources texts(song.root);
    const TextLoad json = texts.load(folderRel + "/song.json");
    if (!json.ok()) return "song.json: " + json.message;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(stripUtf8Bom(json.text));
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number beyond a double (1e600) is an out_of_range from the parser.
        return std::string("song.json is not valid JSON: ") + e.what();
    }
    if (!doc.is_object()) return std::string("song.json holds ") + doc.type_name() + ", not an object";

    static constexpr std::array<std::string_view, 9> kKnown{"title",        "artist", "bpm",
                                                            "unitSeconds",  "music",  "musicDelay",
                                                            "previewStart", "cover",  "charts"};
    // Without this a misspelt optional name, say "musicdelay", would quietly leave the default in
    // force.
    for (const auto& [key, value] : doc.items())
        if (std::find(kKnown.begin(), kKnown.end(), key) == kKnown.end())
            return "song.json: unknown field \"" + key + "\"";

    // Each step below stores its message here and returns it at once. Fields read before a fault
    // stay set in song, which is how a faulty song can still have its title.
    std::string problem;
    if (!(problem = stringField(doc, "title", true, song.title)).empty()) return problem;
    if (!(problem = stringField(doc, "artist", false, song.artist)).empty()) return problem;

    const bool hasBpm = field(doc, "bpm") != nullptr;
    const bool hasUnit = field(doc, "unitSeconds") != nullptr;
    // Equal flags mean that both fields are there or neither is.
    if (hasBpm == hasUnit) return "song.json: give either \"bpm\" or \"unitSeconds\", not both or neither";
    if (hasBpm) {
        float bpm = 0;
        if (!(problem = numberField(doc, "bpm", 10, 1000, std::nullopt, bpm)).empty()) return problem;
        // One unit is one beat: 120 BPM gives 0.5 s. The limits of 10 and 1000 BPM give 6 s and
        // 0.06 s, within the range allowed for unitSeconds itself.
        song.unitSeconds = 60.0f / bpm;
    } else if (!(problem = numberField(doc, "unitSeconds", 0.01, 10, std::nullopt, song.unitSeconds)).empty()) {
        return problem;
    }
    if (!(problem = numberField(doc, "musicDelay", 0, 60, 0.0f, song.musicDelay)).empty()) return problem;
    if (!(problem = numberField(doc, "previewStart", 0, 3600, 0.0f, song.previewStart)).empty()) return problem;

    std::string music;
    if (!(problem = stringField(doc, "music", true, music)).empty()) return problem;
    // The name is resolved before the file is opened for its signature, so a file outside the
    // folder is not read.
    const Named musicFile = resolveNamed(folderDir, folderRel, music);
    if (!musicFile.problem.empty()) return musicFile.problem;
    if (!(problem = checkMusic(song.root / musicFile.relative, music)).empty()) return problem;
    song.music = musicFile.relative;

    std::string cover;
    if (!(problem = stringField(doc, "cover", false, cover)).empty()) return problem;
    // A missing cover and an empty name both mean a song without a picture.
    if (!cover.empty()) {
        const Named coverFile = resolveNamed(folderDir, folderRel, cover);
        if (!coverFile.problem.empty()) return coverFile.problem;
        if (!(problem = checkCover(song.root / coverFile.relative, cover)).empty()) return problem;
        song.cover = coverFile.relative;
    }

    const nlohmann::json* charts = field(doc, "charts");
    if (!charts) return "song.json: \"charts\" is missing";
    if (!charts->is_object() || charts->empty())
        return "song.json: \"charts\" must be an object naming a chart file for Easy, Normal or Hard";
    // A song need not have all three charts; the slots of those not named stay empty.
    for (const auto& [key, value] : charts->items()) {
        const auto d = difficultyNamed(key);
        if (!d) return "song.json: \"charts\" names \"" + key + "\"; the difficulties are Easy, Normal and Hard";
        if (!value.is_string()) return "song.json: the " + key + " chart is " + value.type_name() + ", not a file name";
        const std::string name = value.get<std::string>();
        const Named chartFile = resolveNamed(folderDir, folderRel, name);
        if (!chartFile.problem.empty()) return chartFile.problem;
        const TextLoad text = texts.load(chartFile.relative);
        if (!text.ok()) return name + ": " + text.message;
        if (!(problem = checkChart(text.text, name)).empty()) return problem;
        // The difficulty's value is the index, here and in FolderSong::scene(), so the two have to
        // change together.
        song.charts[static_cast<std::size_t>(*d)] = chartFile.relative;
    }
    return {};
}

}   // namespace

bool isSongFolderName(std::string_view name) {
    // The allowed characters leave out '/' and '.', so a name cannot be a path or "..", and ':',
    // at which parseFolderSceneName() splits.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Does not check that the song has a chart for d; without one the chart path handed on is empty.
SongScene FolderSong::scene(Difficulty d, const std::string& sceneName) const {
    return SongScene{sceneName,   title, ChartRunner::Csv, charts[static_cast<std::size_t>(d)],
                     unitSeconds, music, musicDelay,       SongSynthSettings{},
                     previewStart};
}

namespace {

// The folder `parentRel/<folder>` under root, which must lie inside root / parentRel.
FolderSong readFolderIn(const fs::path& root, const std::string& parentRel, std::string_view folder) {
    FolderSong song;
    song.folder = std::string(folder);
    song.root = root;
    if (!isSongFolderName(folder)) {
        song.problem = "the folder name may hold only letters, digits, '-' and '_' (1 to 64 of them)";
        return song;
    }
    // With an empty parent the folder lies directly under root, and the joining '/' has to go, or
    // the path would become absolute.
    const std::string folderRel = parentRel.empty() ? song.folder : parentRel + "/" + song.folder;
    const fs::path folderDir = root / folderRel;
    std::error_code ec;
    const fs::path realParent = fs::canonical(root / parentRel, ec);
    const fs::path realFolder = fs::canonical(folderDir, ec);
    if (ec || !fs::is_directory(realFolder, ec)) {
        song.problem = "not a readable folder";
        return song;
    }
    // The name alone cannot leave the parent, but the folder may be a link, so the resolved places
    // are compared.
    if (!isInside(realFolder, realParent)) {
        song.problem = "a link that leads out of the songs folder; put the folder itself there";
        return song;
    }
    song.problem = readSong(song, folderDir, folderRel);
    // A fault in a later chart, or in any other step, would otherwise leave the paths of the
    // charts read before it.
    if (!song.problem.empty()) song.charts = {};
    return song;
}

}   // namespace

FolderSong readSongFolder(const fs::path& root, std::string_view folder) { return readFolderIn(root, "songs", folder); }

FolderSong readSongFolderAt(const fs::path& dir) {
    std::error_code ec;
    const fs::path whole = fs::absolute(dir, ec).lexically_normal();
    // A path written with a '/' at its end has no file name, so its parent is the folder meant:
    // /x/tune/ becomes /x/tune, read as folder "tune" under /x.
    const fs::path named = whole.has_filename() ? whole : whole.parent_path();
    return readFolderIn(named.parent_path(), "", named.filename().string());
}

std::vector<FolderSong> scanSongFolders(const fs::path& assetsRoot, const fs::path& dataDir) {
    std::vector<FolderSong> songs;
    // The order decides who wins: a song under assetsRoot hides one of the same name under
    // dataDir.
    for (const fs::path& root : {assetsRoot, dataDir}) {
        if (root.empty()) continue;
        std::error_code ec;
        std::vector<std::string> names;
        // Loose files beside the folders (a read-me, a desktop's index file) are not songs.
        for (fs::directory_iterator it(root / "songs", ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
        }
        // The directory gives its entries in no set order; sorting makes the list the same from
        // run to run.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string where = (root / "songs" / name).string();
            // Songs with a problem are in the list as well, so a faulty folder also keeps out a
            // later one of its name.
            if (std::any_of(songs.begin(), songs.end(), [&](const FolderSong& s) { return s.folder == name; })) {
                Log::line("song folder " + where + ": a song folder of this name is already loaded; skipped");
                continue;
            }
            FolderSong song = readSongFolder(root, name);
            if (!song.playable())
                Log::line("song folder " + where + ": " + song.problem + "; the song cannot be played");
            // A faulty song is kept with its problem, so that the caller can still show it.
            songs.push_back(std::move(song));
        }
    }
    return songs;
}

// These words are the keys of "charts" in song.json and the last part of a scene name.
// difficultyNamed() searches by them, so changing one changes what both accept.
const char* difficultyName(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "Easy";
        case Difficulty::Normal: return "Normal";
        case Difficulty::Hard: return "Hard";
    }
    return "Easy";
}

std::optional<Difficulty> difficultyNamed(std::string_view name) {
    for (Difficulty d : kDifficulties)
        if (name == difficultyName(d)) return d;
    return std::nullopt;
}

// Folder "tune" on Hard gives "Song:tune:Hard", which parseFolderSceneName() takes apart again.
std::string folderSceneName(std::string_view folder, Difficulty d) {
    return std::string(kScenePrefix) + std::string(folder) + ":" + difficultyName(d);
}

std::optional<FolderScene> parseFolderSceneName(std::string_view sceneName) {
    if (!sceneName.starts_with(kScenePrefix)) return std::nullopt;
    const std::string_view rest = sceneName.substr(kScenePrefix.size());
    // The first ':' ends the folder name, as the name cannot hold one. All that follows must be a
    // difficulty, so "Song:tune:Hard:HS" is no scene name.
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view folder = rest.substr(0, colon);
    const auto d = difficultyNamed(rest.substr(colon + 1));
    if (!isSongFolderName(folder) || !d) return std::nullopt;
    return FolderScene{std::string(folder), *d};
}

RecordKeys folderRecordKeys(std::string_view folder, Difficulty d) {
    // Gives keys such as "Song:tune:Hard:HS". Records stored under them are tied to this form and
    // to the folder's name; after a change to either, the old keys no longer match.
    const std::string base = folderSceneName(folder, d) + ":";
    return RecordKeys{base + "HS", base + "MC", base + "CB"};
}

std::optional<RecordKeys> folderRecordKeysOfScene(std::string_view sceneName) {
    const auto scene = parseFolderSceneName(sceneName);
    if (!scene) return std::nullopt;
    return folderRecordKeys(scene->folder, scene->difficulty);
}
