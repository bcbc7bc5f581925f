#include "scenes/game.h"

#include "platform/core/engine.h"
#include "scenes/ad_test_scene.h"
#include "scenes/advertisement_utility_prefab.h"

GameDefinition cleaveGame() {
    GameDefinition game;
    game.firstScene = "Title";
    game.registerScenes = [](Engine& engine) {
        // The title screen is built out with the game's content; until then it is an empty scene.
        engine.registerScene("Title", [](Scene&) {});
        // Orvo: the advert test panel, reached only with --scene AdTest.
        engine.registerScene("AdTest", buildAdTestScene);
    };
    // Orvo: the advertising network serves the placements of the shipped settings.
    game.setup = [](Engine& engine, const RunOptions&) { serveAdvertPlacements(engine); };
    return game;
}
