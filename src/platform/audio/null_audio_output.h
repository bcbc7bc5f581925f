// null_audio_output.h: the audio output of headless runs and tests. In the frame's end step (after
// every hook of the frame) it pulls from the mixer exactly the frames of the real time that has
// passed on the simulated clock: after T ticks, floor(T x 48000 / ticks per second) frames in all,
// so positions never drift from the clock however many frames run. It keeps the last few seconds of
// what was heard, for tests; keeping nothing (the game's headless runs), it moves the sources on without
// summing a sample, so a run never waits for a clip still decoding.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

class Mixer;

class NullAudioOutput : public EngineModule {
public:
    static constexpr int kPullFrames = 1024;   // pulled in pieces no larger than a device buffer

    // The engine's output, added (after the mixer, which is added when missing) the first time.
    // `keepSeconds` of output are kept for heard(); 0 keeps only the counters.
    static NullAudioOutput& install(Engine& engine, double keepSeconds = 4);

    NullAudioOutput(Engine& engine, Mixer& mixer, double keepSeconds);

    void frameEnd(Engine& engine) override;

    // The frames due after `ticks` of a clock at `ticksPerSecond` (what the output has pulled then).
    static std::int64_t framesAt(std::int64_t ticks, double ticksPerSecond);

    std::int64_t mixedFrames() const { return pulled_; }   // output frames since installed
    std::int64_t keptFrom() const;                          // the oldest output frame still kept
    float heard(std::int64_t frame, int channel) const;     // one sample (0 left, 1 right); 0 if not kept
    // Output frames [first, first + count) that are still kept, interleaved left, right.
    std::vector<float> heard(std::int64_t first, std::int64_t count) const;
    float peak(std::int64_t first, std::int64_t count) const;   // the largest |sample| among those kept
    void keep(double seconds);                               // a new length; forgets what was kept

private:
    Mixer& mixer_;
    std::int64_t startTicks_;
    std::int64_t pulled_ = 0;
    std::vector<float> ring_;                 // kept frames, interleaved; frame f sits at f % ringFrames_
    std::int64_t ringFrames_ = 0;
    std::int64_t keptStart_ = 0;              // the first frame written to the ring as it is now
};
