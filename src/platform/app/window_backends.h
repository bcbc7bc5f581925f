// window_backends.h: the desktop's backends (the cleave_backend library): an SDL2 window with GL ES 3
// and SDL audio, and the headless clock that draws its --screenshot offscreen (SDL's offscreen driver).
#pragma once
#include "platform/app/backend.h"

// Both where this build has SDL2 and GL ES; otherwise headless only, and the runner says so.
Backends windowBackends();

// Only in a build with SDL2 and GL ES.
std::unique_ptr<Backend> makeWindowBackend(const RunOptions& options);
std::unique_ptr<Backend> makeHeadlessShotBackend(const RunOptions& options);
