// backend.h: the seam between the frame loop and the platform: a headless clock, or a window.
// A backend installs its modules (input, render, audio output) and paces the frames.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/app/options.h"

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    virtual double ticksPerSecond() const = 0;
    virtual bool open(Engine& engine, const RunOptions& options) = 0;   // false: cannot run
    virtual std::int64_t beginFrame(Engine& engine) = 0;   // ticks since the last frame; < 0: closed
    virtual void endFrame(Engine&) {}
    virtual void close(Engine&) {}
    virtual bool screenshotWritten() const { return false; }   // --screenshot: the file was written
};

// No window and no audio device: every frame is one tick of a clock at the headless frame rate.
std::unique_ptr<Backend> makeHeadlessBackend(const RunOptions& options);
// The SDL window; nullptr when this build has none.
std::unique_ptr<Backend> makeWindowBackend(const RunOptions& options);
// Headless with --screenshot: the headless clock, and the shot frame drawn offscreen (SDL's offscreen
// driver); nullptr when this build cannot draw.
std::unique_ptr<Backend> makeHeadlessShotBackend(const RunOptions& options);
