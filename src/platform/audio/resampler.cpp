#include "platform/audio/resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Zero crossings of the sinc on each side of the centre, at the narrower of the two bandwidths: 16
// keeps the pass band flat to about 90 % of the lower Nyquist rate at a modest cost per sample.
constexpr int kZeroCrossings = 16;
constexpr double kKaiserBeta = 8.6;   // stop band near -90 dB
constexpr double kPi = 3.14159265358979323846;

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

std::vector<float> resample(const std::vector<float>& in, int channels, int fromRate, int toRate) {
    if (channels <= 0 || fromRate <= 0 || toRate <= 0) return {};
    if (fromRate == toRate) return in;
    const std::int64_t inFrames = static_cast<std::int64_t>(in.size()) / channels;
    const std::int64_t outFrames = resampledFrames(inFrames, fromRate, toRate);
    if (outFrames == 0) return {};

    // Output frame j sits at input time j * from / to. With the ratio reduced, the fractional part
    // takes `phases` values only, so each phase's weights are worked out once.
    const int g = std::gcd(fromRate, toRate);
    const std::int64_t step = fromRate / g;    // input advance per output frame, in 1/phases
    const int phases = toRate / g;
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate);   // of the input Nyquist
    const int halfTaps = static_cast<int>(std::ceil(kZeroCrossings / cutoff));
    const int taps = 2 * halfTaps;
    const double i0Beta = besselI0(kKaiserBeta);

    std::vector<float> weights(static_cast<std::size_t>(phases) * static_cast<std::size_t>(taps));
    for (int p = 0; p < phases; ++p) {
        const double frac = static_cast<double>(p) / phases;
        double sum = 0;
        float* w = &weights[static_cast<std::size_t>(p) * static_cast<std::size_t>(taps)];
        for (int k = 0; k < taps; ++k) {
            // Tap k reads input frame floor(t) - halfTaps + 1 + k.
            const double x = static_cast<double>(k - halfTaps + 1) - frac;
            const double u = x * cutoff;
            const double sinc = u == 0 ? 1.0 : std::sin(kPi * u) / (kPi * u);
            const double r = x / (halfTaps + 1);
            const double window = std::fabs(r) >= 1 ? 0.0 : besselI0(kKaiserBeta * std::sqrt(1 - r * r)) / i0Beta;
            const double v = cutoff * sinc * window;
            w[k] = static_cast<float>(v);
            sum += v;
        }
        // Unity gain at DC for every phase, so a constant stays constant (no ripple at the phase rate).
        if (sum != 0)
            for (int k = 0; k < taps; ++k) w[k] = static_cast<float>(w[k] / sum);
    }

    std::vector<float> out(static_cast<std::size_t>(outFrames) * static_cast<std::size_t>(channels));
    for (std::int64_t j = 0; j < outFrames; ++j) {
        const std::int64_t pos = j * step;   // input time in 1/phases units
        const std::int64_t whole = pos / phases;
        const int phase = static_cast<int>(pos % phases);
        const float* w = &weights[static_cast<std::size_t>(phase) * static_cast<std::size_t>(taps)];
        const std::int64_t first = whole - halfTaps + 1;
        float* o = &out[static_cast<std::size_t>(j * channels)];
        if (first >= 0 && first + taps <= inFrames) {
            const float* x = &in[static_cast<std::size_t>(first * channels)];
            if (channels == 1) {
                double acc = 0;
                for (int k = 0; k < taps; ++k) acc += static_cast<double>(w[k]) * x[k];
                o[0] = static_cast<float>(acc);
            } else {
                double left = 0, right = 0;
                for (std::ptrdiff_t k = 0; k < taps; ++k) {
                    left += static_cast<double>(w[k]) * x[2 * k];
                    right += static_cast<double>(w[k]) * x[2 * k + 1];
                }
                o[0] = static_cast<float>(left);
                o[1] = static_cast<float>(right);
            }
            continue;
        }
        for (int c = 0; c < channels; ++c) {   // near the ends: silence beyond both
            double acc = 0;
            for (int k = 0; k < taps; ++k) {
                const std::int64_t i = first + k;
                if (i >= 0 && i < inFrames) acc += static_cast<double>(w[k]) * in[static_cast<std::size_t>(i * channels + c)];
            }
            o[c] = static_cast<float>(acc);
        }
    }
    return out;
}
