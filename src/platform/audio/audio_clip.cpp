#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <system_error>

#include "platform/audio/resampler.h"
#include "platform/audio/vorbis_decoder.h"
#include "platform/audio/wav_decoder.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace fs = std::filesystem;

namespace {

// Far above any song the game ships; a bigger file is a mistake, not a sound to hold in memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

void report(const std::string& name, const std::string& problem, const char* outcome) {
    Log::line("audio: " + name + ": " + problem + "; " + outcome);
}

bool within(const fs::path& root, const fs::path& p) {
    const auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    (void)q;
    return r == root.end();
}

struct Resolved {
    fs::path file;
    std::string problem;   // non-empty: nothing to open
};

Resolved resolve(const fs::path& path, const fs::path& root) {
    Resolved r;
    if (path.empty()) {
        r.problem = "no file name was given";
        return r;
    }
    if (path.native().find('\0') != std::string::npos) {
        r.problem = "the path contains a NUL byte";
        return r;
    }
    std::error_code ec;
    if (path.is_absolute()) {
        r.file = path;
    } else if (root.empty()) {
        r.problem = "no assets root is set, so a relative path names no file";
        return r;
    } else {
        const fs::path normal = path.lexically_normal();
        if (normal.empty() || normal == "." || *normal.begin() == "..") {
            r.problem = "the path leaves the assets root " + root.string();
            return r;
        }
        const fs::path full = root / normal;
        if (!fs::exists(full, ec)) {
            r.problem = fs::is_directory(root, ec) ? "no such file under " + root.string()
                                                   : "the assets root " + root.string() + " does not exist";
            return r;
        }
        // A link inside the root may point anywhere in it, but not out of it.
        const fs::path realRoot = fs::canonical(root, ec);
        const fs::path realFile = ec ? fs::path() : fs::canonical(full, ec);
        if (ec) {
            r.problem = "cannot be resolved (" + ec.message() + ")";
            return r;
        }
        if (!within(realRoot, realFile)) {
            r.problem = "a symbolic link leads outside the assets root " + root.string();
            return r;
        }
        r.file = realFile;
    }
    const fs::file_status status = fs::status(r.file, ec);
    if (!fs::exists(status)) {
        r.problem = "no such file";
    } else if (fs::is_directory(status)) {
        r.problem = "is a folder, not a sound file";
    } else if (!fs::is_regular_file(status)) {
        r.problem = "is not a regular file";
    } else if (fs::file_size(r.file, ec) > kMaxFileBytes) {
        r.problem = "is larger than 1 GiB";
    }
    return r;
}

std::optional<std::vector<unsigned char>> readAll(const fs::path& file, std::string& problem) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > kMaxFileBytes) break;
    }
    const bool failed = std::ferror(in) != 0;
    const int err = errno;
    std::fclose(in);
    if (failed) {
        problem = std::string("cannot be read (") + std::strerror(err) + ")";
        return std::nullopt;
    }
    return bytes;
}

AudioClipPtr fromDecoded(std::string name, DecodedAudio decoded) {
    std::vector<float> samples = decoded.sampleRate == kAudioSampleRate
                                     ? std::move(decoded.samples)
                                     : resample(decoded.samples, decoded.channels, decoded.sampleRate, kAudioSampleRate);
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), decoded.channels, decoded.sampleRate);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sourceRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sourceRate_(sourceRate) {
    if (channels_ != 1 && channels_ != 2) {
        channels_ = 0;
        samples_.clear();
    }
    frames_ = channels_ ? static_cast<std::int64_t>(samples_.size()) / channels_ : 0;
    samples_.resize(static_cast<std::size_t>(frames_ * channels_));
}

AudioClipPtr AudioClip::empty(std::string name) {
    return std::make_shared<const AudioClip>(std::move(name), std::vector<float>{}, 0, 0);
}

AudioClipPtr AudioClip::load(const fs::path& path) {
    const Engine* engine = Engine::current();
    return load(path, engine ? engine->config().assetsRoot : fs::path());
}

AudioClipPtr AudioClip::load(const fs::path& path, const fs::path& assetsRoot) {
    const std::string name = path.string();
    constexpr const char* silent = "the clip is silent (length 0)";
    Resolved where = resolve(path, assetsRoot);
#if defined(CLEAVE_WEB)
    // The browser build carries its clips as Ogg Vorbis (a WAV song is far too big to download), while
    // the song table names the .wav the native build makes: a missing .wav is looked for as .ogg.
    if (!where.problem.empty() && path.extension() == ".wav") {
        Resolved ogg = resolve(fs::path(path).replace_extension(".ogg"), assetsRoot);
        if (ogg.problem.empty()) where = std::move(ogg);
    }
#endif
    if (!where.problem.empty()) {
        report(name, where.problem, silent);
        return empty(name);
    }
    std::string problem;
    std::optional<std::vector<unsigned char>> bytes = readAll(where.file, problem);
    if (!bytes) {
        report(name, problem, silent);
        return empty(name);
    }

    const std::span<const unsigned char> view(*bytes);
    DecodedAudio decoded;
    if (looksLikeWav(view)) decoded = decodeWav(view);
    else if (looksLikeOgg(view)) decoded = decodeVorbis(view);
    else if (bytes->empty()) decoded.error = "the file is empty";
    else decoded.error = "it is neither a WAV nor an Ogg Vorbis file";
    bytes.reset();   // a song's file and its samples need not be in memory together

    if (!decoded.ok()) {
        report(name, decoded.error, silent);
        return empty(name);
    }
    if (decoded.samples.empty()) {
        report(name, decoded.warning.empty() ? "it holds no samples" : decoded.warning, silent);
        return empty(name);
    }
    if (!decoded.warning.empty()) report(name, decoded.warning, "the rest is silent");
    return fromDecoded(name, std::move(decoded));
}

AudioClipPtr AudioClip::fromSamples(std::vector<float> interleaved, int channels, int sampleRate, std::string name) {
    constexpr const char* silent = "the clip is empty";
    if (channels != 1 && channels != 2) {
        report(name, std::to_string(channels) + " channels were given; a clip is mono or stereo", silent);
        return empty(std::move(name));
    }
    if (sampleRate <= 0) {
        report(name, "the sample rate " + std::to_string(sampleRate) + " is not a rate", silent);
        return empty(std::move(name));
    }
    if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        report(name, std::to_string(interleaved.size()) + " samples are not whole frames of " + std::to_string(channels) +
                         " channels", silent);
        return empty(std::move(name));
    }
    for (float& s : interleaved)
        if (!std::isfinite(s)) s = 0;   // one NaN would silence every sound mixed with it
    DecodedAudio d;
    d.samples = std::move(interleaved);
    d.channels = channels;
    d.sampleRate = sampleRate;
    return fromDecoded(std::move(name), std::move(d));
}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames_) / kAudioSampleRate); }

float AudioClip::sample(std::int64_t frame, int channel) const {
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0;
    return samples_[static_cast<std::size_t>(frame * channels_ + channel)];
}
