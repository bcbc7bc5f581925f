// cleave: the game's entry point. Everything else is in the runner (platform/app) and the scenes.
#include "scenes/game.h"

int main(int argc, char** argv) { return runGame(argc, argv, cleaveGame()); }
