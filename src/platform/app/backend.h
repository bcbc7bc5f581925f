// backend.h: the seam between the frame loop and a platform. A backend paces the frames and installs
// the platform's modules (input events, render, audio output); only the runner calls it.
// A new backend implements Backend, and the program hands its factory to runGame in a Backends set
// (window_backends.h is the desktop's); the engine does not change.
//
//   call         when                             SDL window                      headless
//   open         init, before the first scene     window, GL ES 3, audio device   the silent mixer
//   beginFrame   before each frame runs           events to the pointer; ticks    one tick
//   endFrame     submit, after each frame ran     screenshot, swap, pacing        -
//   close        shutdown, after the last frame   audio, GL, window, SDL          -
#pragma once
#include <cstdint>
#include <memory>

#include "platform/app/options.h"

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    virtual double ticksPerSecond() const = 0;   // the unit of beginFrame's ticks and the engine's clock
    virtual bool open(Engine& engine, const RunOptions& options) = 0;   // false: cannot run (exit 1)
    virtual std::int64_t beginFrame(Engine& engine) = 0;   // ticks since the last frame; < 0: closed
    virtual void endFrame(Engine&) {}
    virtual void close(Engine&) {}
    virtual bool screenshotWritten() const { return false; }   // --screenshot: the file was written
};

// Makes the backend of one run; nullptr where it cannot be made here.
using BackendFactory = std::unique_ptr<Backend> (*)(const RunOptions& options);

// No window and no audio device: every frame is one tick of a clock at the headless frame rate.
std::unique_ptr<Backend> makeHeadlessBackend(const RunOptions& options);

// The backends a program offers the runner; Backends{} is headless only. The runner takes `window`
// unless --headless, `headlessShot` for --headless with --screenshot, and `headless` otherwise; where
// the one it wants is missing it logs why and runs headless.
struct Backends {
    BackendFactory headless = makeHeadlessBackend;
    BackendFactory window = nullptr;         // missing: this build has no window
    BackendFactory headlessShot = nullptr;   // headless, the shot drawn offscreen; missing: cannot draw
};
