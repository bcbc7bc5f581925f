// web_backends.h: the browser's backends (the WebAssembly build): the page's canvas with WebGL 2,
// Web Audio, mouse and touch, all through SDL2 built for emscripten. The browser's frame callback
// drives the frames (web_main.cpp); the canvas follows its CSS size at the device's pixel ratio.
//
//   makeWebBackend           the browser's frame clock; sound through Web Audio. While the page's
//                            audio is held (no gesture yet, a hidden tab) the game clock holds too,
//                            so the music and the charts stay in step.
//   makeWebFixedRateBackend  --frame-rate given: each frame is one tick of a clock at that rate, the
//                            mixer is pulled on that clock (silent, as headless), so a run is
//                            deterministic and can run many frames in one callback.
#pragma once
#include "platform/app/backend.h"

class WebBackend : public Backend {
public:
    // The frames a callback runs before its last need not be drawn: the browser shows only the last.
    virtual void setDrawing(bool draw) = 0;
};

std::unique_ptr<Backend> makeWebBackend(const RunOptions& options);
std::unique_ptr<Backend> makeWebFixedRateBackend(const RunOptions& options);

// The browser's set: window = the browser clock (or the fixed rate), headless = the simulated clock
// without drawing; a headless shot cannot be taken here.
Backends webBackends(bool fixedRate);
