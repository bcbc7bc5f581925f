#include "scenes/game.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "judgement/player_offset.h"
#include "judgement/score_counter.h"
#include "menus/settings.h"
#include "platform/core/engine.h"
#include "platform/input/replay.h"
#include "scenes/ad_test_scene.h"
#include "scenes/advertisement_utility_prefab.h"
#include "scenes/autoplay.h"
#include "scenes/menu_scenes.h"
#include "scenes/song_scenes.h"
#include "songs/song_folder.h"
#include "songs/song_table.h"
#include "stage/stage_table.h"

GameDefinition cleaveGame() {
    GameDefinition game;
    game.firstScene = "Title";
    game.registerScenes = [](Engine& engine) {
        registerMenuScenes(engine);
        registerSongScenes(engine);
        // Orvo: the advert test panel, reached only with --scene AdTest.
        engine.registerScene("AdTest", buildAdTestScene);
    };
    // Orvo: the advertising network serves the placements of the shipped settings.
    game.setup = [](Engine& engine, const RunOptions& options) {
        serveAdvertPlacements(engine);
        // The player's settings: the volumes and the full screen, from the first frame on.
        applySettings(engine, readSettings(engine.prefs()), true);
        if (options.autoplay) engine.addModule<Autoplay>();
    };
    // A run that plays a song stage or a folder song is kept in replays/.
    game.isSongScene = [](const std::string& scene) {
        return songScene(scene).has_value() || parseFolderSceneName(scene).has_value();
    };
    // A replay names its song's chart: the chart file's bytes with the chart unit and the music's delay
    // (a built-in runner's chart is the game's own, fixed by its version).
    game.songFingerprint = [](Engine& engine, const std::string& scene) {
        std::optional<SongScene> song = songScene(scene);
        std::filesystem::path root = engine.config().assetsRoot;
        if (const auto folder = parseFolderSceneName(scene)) {
            for (const FolderSong& f : folderSongs(engine))
                if (f.folder == folder->folder && f.playable() && f.hasChart(folder->difficulty)) {
                    song = f.scene(folder->difficulty, scene);
                    root = f.root;
                }
        }
        if (!song) return std::string();
        std::string text = std::string(song->scene) + '\n' + std::to_string(song->timeOut) + '\n' +
            std::to_string(song->musicDelay) + '\n';
        if (song->runner == ChartRunner::Csv) {
            std::ifstream in(root / std::string(song->chartFile), std::ios::binary);
            text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return fingerprint(text);
    };
    // A replay keeps the offset its run played with and is played back with it, whatever the store says.
    game.playerOffset = [](Engine& engine) { return playerOffsetSeconds(engine.prefs()); };
    // A song run is finished when its music has run out and the result screen has merged it.
    game.runScore = [](Engine& engine) -> std::optional<double> {
        if (engine.sceneName() != SceneNames::Result) return std::nullopt;
        return ScoreCounter::score;
    };
    return game;
}
