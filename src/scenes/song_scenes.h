// song_scenes.h: builds the game's song scenes from the song table: the counters, the gauge, the music,
// the chart runner, the play field with its blade and wall, and the song screen's UI.
#pragma once
#include <filesystem>

#include "songs/song_table.h"

class Engine;
class Scene;

void registerSongScenes(Engine& engine);
void buildSongScene(Scene& scene, const SongScene& song);

// The number of cubes the scene's chart launches (a chart file read as the loader reads it): the gauge's
// maximum, so a full gauge means every cube was hit. 0 for a chart file that cannot be read.
int chartCubeCount(const SongScene& song, const std::filesystem::path& assetsRoot);
