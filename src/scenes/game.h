// game.h: the game as the runner sees it: its scenes and its first scene.
#pragma once
#include "platform/app/runner.h"

GameDefinition cleaveGame();
