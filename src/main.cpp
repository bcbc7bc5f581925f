// cleave: the game's entry point. Everything else is in the runner (platform/app) and the scenes.
#include "platform/app/window_backends.h"
#include "scenes/game.h"

int main(int argc, char** argv) { return runGame(argc, argv, cleaveGame(), windowBackends()); }
