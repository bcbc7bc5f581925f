// The window backend is compiled only where SDL2 and GL ES are found; without it a build still runs
// headless.
#include "platform/app/backend.h"

// With SDL2 and GL ES both backends live in sdl_window_backend.cpp and sdl_headless_shot_backend.cpp.
#if !defined(CLEAVE_HAVE_WINDOW)
std::unique_ptr<Backend> makeWindowBackend(const RunOptions&) { return nullptr; }
std::unique_ptr<Backend> makeHeadlessShotBackend(const RunOptions&) { return nullptr; }
#endif
