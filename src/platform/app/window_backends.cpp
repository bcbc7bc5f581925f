#include "platform/app/window_backends.h"

// The SDL sources (sdl_window_backend.cpp, sdl_headless_shot_backend.cpp and the GL ES renderer) are
// compiled only where SDL2 and GL ES are found; without them a build still runs headless.
Backends windowBackends() {
    Backends backends;
#if defined(CLEAVE_HAVE_WINDOW)
    backends.window = makeWindowBackend;
    backends.headlessShot = makeHeadlessShotBackend;
#endif
    return backends;
}
