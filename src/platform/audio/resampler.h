// resampler.h: sample-rate conversion for clips, done once when a clip is made so the mixer only
// ever steps one clip frame per output frame (positions stay whole samples, pauses exact).
#pragma once
#include <cstdint>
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
    void run(const float* in, std::int64_t inFrames, std::int64_t first, std::int64_t end, float* out) const;

private:
    int channels_, fromRate_, toRate_;
    std::int64_t step_;   // input advance per output frame, in 1/phases
    int phases_, halfTaps_, taps_;
    std::vector<float> weights_;   // phases_ rows of taps_
};
