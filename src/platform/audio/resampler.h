// resampler.h: sample-rate conversion for clips, done once when a clip is made so the mixer only
// ever steps one clip frame per output frame (positions stay whole samples, pauses exact).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// Band-limited (Kaiser-windowed sinc, polyphase) conversion of interleaved samples from one rate to
// another. The output has round(frames * toRate / fromRate) frames; equal rates copy.
std::vector<float> resample(const std::vector<float>& interleaved, int channels, int fromRate, int toRate);

// Frames after conversion, as resample() makes them.
std::int64_t resampledFrames(std::int64_t frames, int fromRate, int toRate);

// The converter resample() runs, for making a clip's frames a stretch at a time (a streamed clip):
// output frames [first, end) of the same input come out exactly as resample() gives them. The weights are
// worked out when it is made; run() allocates nothing.
class Resampler {
public:
    Resampler(int channels, int fromRate, int toRate);   // both rates above 0, channels 1 or more
    std::int64_t outFrames(std::int64_t inFrames) const { return resampledFrames(inFrames, fromRate_, toRate_); }
    // `in` holds inFrames interleaved frames; out[0] receives output frame `first`.
    void run(const float* in, std::int64_t inFrames, std::int64_t first, std::int64_t end, float* out) const {
        run(in, 0, inFrames, first, end, out);
    }
    // The same from a window of the input: in[0] is input frame `inFirst` of inFrames, and the window holds
    // every frame of inputSpan(first, end) that lies within [0, inFrames).
    void run(const float* in, std::int64_t inFirst, std::int64_t inFrames, std::int64_t first, std::int64_t end,
             float* out) const;
    // The input frames [lo, hi) that output frames [first, end) read (end > first), before clipping to the
    // input: lo may be below 0 and hi past the last frame.
    std::pair<std::int64_t, std::int64_t> inputSpan(std::int64_t first, std::int64_t end) const;

private:
    int channels_, fromRate_, toRate_;
    std::int64_t step_;   // input advance per output frame, in 1/phases
    int phases_, halfTaps_, taps_;
    int rowTaps_;   // taps_ rounded up to a multiple of 16; the weights past taps_ are 0
    std::vector<float> weights_;   // phases_ rows of taps_
    // phases_ rows of rowTaps_ * channels_: each tap's weight once for every channel, in the order of the
    // interleaved samples, so a frame's sums are one run of four-wide products (1, 2 or 4 channels).
    std::vector<float> spread_;
};
