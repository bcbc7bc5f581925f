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
