#include "scenes/game.h"

#include "platform/core/engine.h"
#include "scenes/ad_test_scene.h"
#include "scenes/advertisement_utility_prefab.h"
#include "scenes/autoplay.h"
#include "scenes/menu_scenes.h"
#include "scenes/song_scenes.h"
#include "songs/song_folder.h"
#include "songs/song_table.h"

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
        if (options.autoplay) engine.addModule<Autoplay>();
    };
    // A run that plays a song stage or a folder song is kept in replays/.
    game.isSongScene = [](const std::string& scene) {
        return songScene(scene).has_value() || parseFolderSceneName(scene).has_value();
    };
    return game;
}
