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
}

void Resampler::run(const float* in, std::int64_t inFrames, std::int64_t first, std::int64_t end, float* out) const {
    const int channels = channels_, taps = taps_;
    for (std::int64_t j = first; j < end; ++j) {
        const std::int64_t pos = j * step_;   // input time in 1/phases units
        const std::int64_t whole = pos / phases_;
        const int phase = static_cast<int>(pos % phases_);
        const float* w = &weights_[static_cast<std::size_t>(phase) * static_cast<std::size_t>(taps)];
        const std::int64_t from = whole - halfTaps_ + 1;
        float* o = out + (j - first) * channels;
        if (from >= 0 && from + taps <= inFrames) {
            const float* x = in + from * channels;
            // Four running sums a channel: the additions no longer wait on one another (one sum a channel
            // made the conversion latency-bound).
            if (channels == 1) {
                double acc[4] = {0, 0, 0, 0};
                int k = 0;
                for (; k + 4 <= taps; k += 4)
                    for (int l = 0; l < 4; ++l) acc[l] += static_cast<double>(w[k + l]) * x[k + l];
                for (; k < taps; ++k) acc[0] += static_cast<double>(w[k]) * x[k];
                o[0] = static_cast<float>((acc[0] + acc[1]) + (acc[2] + acc[3]));
            } else {
                double left[4] = {0, 0, 0, 0}, right[4] = {0, 0, 0, 0};
                std::ptrdiff_t k = 0;
                for (; k + 4 <= taps; k += 4)
                    for (int l = 0; l < 4; ++l) {
                        left[l] += static_cast<double>(w[k + l]) * x[2 * (k + l)];
                        right[l] += static_cast<double>(w[k + l]) * x[2 * (k + l) + 1];
                    }
                for (; k < taps; ++k) {
                    left[0] += static_cast<double>(w[k]) * x[2 * k];
                    right[0] += static_cast<double>(w[k]) * x[2 * k + 1];
                }
                o[0] = static_cast<float>((left[0] + left[1]) + (left[2] + left[3]));
                o[1] = static_cast<float>((right[0] + right[1]) + (right[2] + right[3]));
            }
            continue;
        }
        for (int c = 0; c < channels; ++c) {   // near the ends: silence beyond both
            double acc = 0;
            for (int k = 0; k < taps; ++k) {
                const std::int64_t i = from + k;
                if (i >= 0 && i < inFrames) acc += static_cast<double>(w[k]) * in[i * channels + c];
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
