// e2e_game.h: the end-to-end runs' game: the game's scene, object, button and key names, with short
// stand-in songs (one cube each, launched 3 s in, the song over after 8 s), run by the same runner
// and command line as cleave.
#pragma once
#include "platform/app/runner.h"

namespace e2e {

inline constexpr float kSongSeconds = 8;
inline constexpr float kChartUnitSeconds = 3;   // Easy1's first entry, one cube in the middle cell

// Screen places (pixels of the default 1080 x 1920 screen, origin bottom left) the scripts use
// besides the buttons' names.
inline constexpr float kSwipeY = 960;   // the screen's middle row is the middle row of cells

GameDefinition e2eGame();

}  // namespace e2e
