#include "platform/audio/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// Zero crossings of the sinc on each side of the centre, at the narrower of the two bandwidths: 16
// keeps the pass band flat to about 90 % of the lower Nyquist rate at a modest cost per sample.
constexpr int kZeroCrossings = 16;
constexpr double kKaiserBeta = 8.6;   // stop band near -90 dB
constexpr double kPi = 3.14159265358979323846;

// Four floats as one value (SSE on x86, SIMD128 where the browser build enables it, plain code elsewhere).
using Four = float __attribute__((vector_size(16)));

Four load(const float* p) {
    Four v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double besselI0(double x) {
    double sum = 1, term = 1;
    const double q = x * x / 4;
    for (int k = 1; k < 64; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

}  // namespace

std::int64_t resampledFrames(std::int64_t frames, int fromRate, int toRate) {
    if (frames <= 0 || fromRate <= 0 || toRate <= 0) return 0;
    return (frames * toRate + fromRate / 2) / fromRate;
}

Resampler::Resampler(int channels, int fromRate, int toRate)
    : channels_(channels), fromRate_(fromRate), toRate_(toRate) {
    // Output frame j sits at input time j * from / to. With the ratio reduced, the fractional part
    // takes `phases` values only, so each phase's weights are worked out once.
    const int g = std::gcd(fromRate, toRate);
    step_ = fromRate / g;
    phases_ = toRate / g;
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate);   // of the input Nyquist
    halfTaps_ = static_cast<int>(std::ceil(kZeroCrossings / cutoff));
    taps_ = 2 * halfTaps_;
    const double i0Beta = besselI0(kKaiserBeta);

    weights_.resize(static_cast<std::size_t>(phases_) * static_cast<std::size_t>(taps_));
    for (int p = 0; p < phases_; ++p) {
        const double frac = static_cast<double>(p) / phases_;
        double sum = 0;
        float* w = &weights_[static_cast<std::size_t>(p) * static_cast<std::size_t>(taps_)];
        for (int k = 0; k < taps_; ++k) {
            // Tap k reads input frame floor(t) - halfTaps + 1 + k.
            const double x = static_cast<double>(k - halfTaps_ + 1) - frac;
            const double u = x * cutoff;
            const double sinc = u == 0 ? 1.0 : std::sin(kPi * u) / (kPi * u);
            const double r = x / (halfTaps_ + 1);
            const double window = std::fabs(r) >= 1 ? 0.0 : besselI0(kKaiserBeta * std::sqrt(1 - r * r)) / i0Beta;
            const double v = cutoff * sinc * window;
            w[k] = static_cast<float>(v);
            sum += v;
        }
        // Unity gain at DC for every phase, so a constant stays constant (no ripple at the phase rate).
        if (sum != 0)
            for (int k = 0; k < taps_; ++k) w[k] = static_cast<float>(w[k] / sum);
    }

    rowTaps_ = (taps_ + 15) / 16 * 16;
    const auto row = static_cast<std::size_t>(rowTaps_) * static_cast<std::size_t>(channels_);
    spread_.assign(static_cast<std::size_t>(phases_) * row, 0.0f);
    for (int p = 0; p < phases_; ++p)
        for (int k = 0; k < taps_; ++k)
            for (int c = 0; c < channels_; ++c)
                spread_[static_cast<std::size_t>(p) * row + static_cast<std::size_t>(k * channels_ + c)] =
                    weights_[static_cast<std::size_t>(p) * static_cast<std::size_t>(taps_) +
                             static_cast<std::size_t>(k)];
}

std::pair<std::int64_t, std::int64_t> Resampler::inputSpan(std::int64_t first, std::int64_t end) const {
    return {first * step_ / phases_ - halfTaps_ + 1, (end - 1) * step_ / phases_ - halfTaps_ + 1 + rowTaps_};
}

void Resampler::run(const float* in, std::int64_t inFirst, std::int64_t inFrames, std::int64_t first, std::int64_t end,
                    float* out) const {
    const int channels = channels_, taps = taps_;
    const bool lanes = channels == 1 || channels == 2 || channels == 4;
    const std::size_t row = static_cast<std::size_t>(rowTaps_) * static_cast<std::size_t>(channels);
    // Output frame j sits at input time j * step / phases: its whole part and phase are stepped along
    // (one division for the run instead of one a frame).
    const std::int64_t wholeStep = step_ / phases_;
    const auto phaseStep = static_cast<int>(step_ % phases_);
    std::int64_t whole = first * step_ / phases_;
    auto phase = static_cast<int>(first * step_ % phases_);
    for (std::int64_t j = first; j < end; ++j, whole += wholeStep, phase += phaseStep) {
        if (phase >= phases_) {
            phase -= phases_;
            ++whole;
        }
        const float* w = &weights_[static_cast<std::size_t>(phase) * static_cast<std::size_t>(taps)];
        const std::int64_t from = whole - halfTaps_ + 1;
        float* o = out + (j - first) * channels;
        if (lanes && from >= 0 && from + rowTaps_ <= inFrames) {
            // Sixteen products at a time in four sums: lane l of a sum always holds channel l % channels.
            const float* x = in + (from - inFirst) * channels;
            const float* v = &spread_[static_cast<std::size_t>(phase) * row];
            Four a0{}, a1{}, a2{}, a3{};
            for (std::size_t i = 0; i < row; i += 16) {
                a0 += load(v + i) * load(x + i);
                a1 += load(v + i + 4) * load(x + i + 4);
                a2 += load(v + i + 8) * load(x + i + 8);
                a3 += load(v + i + 12) * load(x + i + 12);
            }
            const Four sum = (a0 + a1) + (a2 + a3);
            if (channels == 1) {
                o[0] = (sum[0] + sum[1]) + (sum[2] + sum[3]);
            } else if (channels == 2) {
                o[0] = sum[0] + sum[2];
                o[1] = sum[1] + sum[3];
            } else {
                for (int c = 0; c < 4; ++c) o[c] = sum[c];
            }
            continue;
        }
        for (int c = 0; c < channels; ++c) {   // near the ends: silence beyond both
            double acc = 0;
            for (int k = 0; k < taps; ++k) {
                const std::int64_t i = from + k;
                if (i >= 0 && i < inFrames) acc += static_cast<double>(w[k]) * in[(i - inFirst) * channels + c];
            }
            o[c] = static_cast<float>(acc);
        }
    }
}

std::vector<float> resample(const std::vector<float>& in, int channels, int fromRate, int toRate) {
    if (channels <= 0 || fromRate <= 0 || toRate <= 0) return {};
    if (fromRate == toRate) return in;
    const std::int64_t inFrames = static_cast<std::int64_t>(in.size()) / channels;
    const Resampler converter(channels, fromRate, toRate);
    const std::int64_t outFrames = converter.outFrames(inFrames);
    if (outFrames == 0) return {};
    std::vector<float> out(static_cast<std::size_t>(outFrames) * static_cast<std::size_t>(channels));
    converter.run(in.data(), inFrames, 0, outFrames, out.data());
    return out;
}
