// song_folder.h: songs players bring, one folder each (docs/songs.md): `song.json`, the music and one
// chart file per difficulty. Folders are read from `songs/` under the assets root and under the data
// directory; each playable chart becomes the scene "Song:<folder>:<Difficulty>", its records kept under
// keys of its own. Every path a folder names must stay inside that folder.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "songs/song_table.h"
#include "stage/stage_table.h"

struct FolderSong {
    std::string folder;   // "glasswork": letters, digits, '-' and '_'
    std::filesystem::path root;   // the assets root or the data directory the paths below start from
    std::string title;
    std::string artist;
    float unitSeconds = 0;   // one chart unit: given, or 60 / bpm
    std::string music;   // relative to root: "songs/glasswork/music.wav"
    float musicDelay = 0;   // seconds of song time before the music starts
    float previewStart = 0;   // where a preview of the music starts, in seconds of the clip
    std::string cover;   // relative to root; empty: a cover drawn from the title
    std::array<std::string, 3> charts;   // by Difficulty, relative to root; empty: no chart of it
    std::string problem;   // empty: playable; otherwise "easy.csv: no such file …"

    bool playable() const { return problem.empty(); }
    bool hasChart(Difficulty d) const { return !charts[static_cast<std::size_t>(d)].empty(); }
    // The view the song scenes are built from; it points into this song, which must outlive it.
    SongScene scene(Difficulty d, const std::string& sceneName) const;
};

// Whether a folder name is allowed: 1 to 64 of letters, digits, '-' and '_'.
bool isSongFolderName(std::string_view name);

// Reads `songs/<folder>/` under root. Never throws, logs nothing: a fault is in `problem`.
FolderSong readSongFolder(const std::filesystem::path& root, std::string_view folder);
// The folder `dir` wherever it stands, read as the game reads it under songs/ (chartcheck --song); its
// paths are relative to dir's parent.
FolderSong readSongFolderAt(const std::filesystem::path& dir);

// Every folder under `songs/` of the assets root, then of the data directory, in name order; a folder
// whose name the assets already hold is left out. Each song that cannot play writes one log line
// naming its folder and its fault, and stays in the list with its problem.
std::vector<FolderSong> scanSongFolders(const std::filesystem::path& assetsRoot, const std::filesystem::path& dataDir);

const char* difficultyName(Difficulty d);   // "Easy", "Normal", "Hard"
std::optional<Difficulty> difficultyNamed(std::string_view name);

// "Song:glasswork:Easy", and back.
std::string folderSceneName(std::string_view folder, Difficulty d);
struct FolderScene {
    std::string folder;
    Difficulty difficulty;
};
std::optional<FolderScene> parseFolderSceneName(std::string_view sceneName);

// The records of a folder song's difficulty: "Song:glasswork:Easy:HS" (float), ":MC" and ":CB"
// (integers). They never meet the stages' "S1EHS" keys.
RecordKeys folderRecordKeys(std::string_view folder, Difficulty d);
std::optional<RecordKeys> folderRecordKeysOfScene(std::string_view sceneName);
