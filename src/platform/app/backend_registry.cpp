// The window backend is compiled only where SDL2 and GL ES are found; without it a build still runs
// headless.
#include "platform/app/backend.h"

#if !defined(CLEAVE_HAVE_WINDOW) || !CLEAVE_HAVE_WINDOW_BACKEND
std::unique_ptr<Backend> makeWindowBackend(const RunOptions&) { return nullptr; }
#endif
