#include "scenes/game.h"

#include "platform/core/engine.h"

GameDefinition cleaveGame() {
    GameDefinition game;
    game.firstScene = "Title";
    game.registerScenes = [](Engine& engine) {
        // The title screen is built out with the game's content; until then it is an empty scene.
        engine.registerScene("Title", [](Scene&) {});
    };
    return game;
}
