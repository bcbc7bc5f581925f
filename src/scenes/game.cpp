#include "scenes/game.h"

#include "menus/settings.h"
#include "platform/core/engine.h"
#include "scenes/ad_test_scene.h"
#include "scenes/advertisement_utility_prefab.h"
#include "scenes/autoplay.h"
#include "scenes/menu_scenes.h"
#include "scenes/song_scenes.h"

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
    return game;
}
