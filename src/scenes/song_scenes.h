// song_scenes.h: builds the game's song scenes from the song table: the counters, the gauge, the music,
// the chart runner, the play field with its blade and wall, and the song screen's UI.
#pragma once
#include <filesystem>

#include <vector>

#include "songs/song_folder.h"
#include "songs/song_table.h"

class Engine;
class Scene;

// The song table's scenes, and a "Song:<folder>:<Difficulty>" scene for each chart of every playable
// song folder (songs/song_folder.h), read once here.
void registerSongScenes(Engine& engine);
// `filesRoot` is where the song's chart and music paths start: empty for the assets root; a song
// folder in the data directory gives the data directory.
void buildSongScene(Scene& scene, const SongScene& song, const std::filesystem::path& filesRoot = {});

// The number of cubes the scene's chart launches (a chart file read as the loader reads it): the gauge's
// maximum, so a full gauge means every cube was hit. 0 for a chart file that cannot be read.
int chartCubeCount(const SongScene& song, const std::filesystem::path& filesRoot);

// The song folders found when the scenes were registered, playable or not (for the MORE SONGS page).
const std::vector<FolderSong>& folderSongs(const Engine& engine);
