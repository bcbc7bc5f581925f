#include "platform/audio/audio_clip.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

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

// Scales frames [first, first + count) of a sound of `total` frames, held at `out`, by a linear ramp up
// over its first `fadeFrames` frames and down over its last ones; nothing for a fade of 0.
void applyFade(float* out, int channels, std::int64_t first, std::int64_t count, std::int64_t total,
               std::int64_t fadeFrames) {
    if (fadeFrames <= 0) return;
    const double ramp = static_cast<double>(std::min(fadeFrames, std::max<std::int64_t>(total / 2, 1)));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t f = first + i;
        const double fromEdge = static_cast<double>(std::min(f, total - 1 - f)) + 0.5;
        if (fromEdge >= ramp) continue;
        const auto gain = static_cast<float>(fromEdge / ramp);
        for (int c = 0; c < channels; ++c) out[i * channels + c] *= gain;
    }
}

// The frames of a stretch of a sound of `frames` frames at `rate`: its first frame and how many. A
// start past the end (or not a number) starts at the first frame, and says so in `note`.
struct Span {
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t fade = 0;
};
Span spanOf(const AudioExcerpt& e, std::int64_t frames, int rate, std::string& note) {
    const double perSecond = static_cast<double>(rate);
    const double from = std::isfinite(e.fromSeconds) ? std::max(0.0, e.fromSeconds) : 0.0;
    Span s;
    s.first = static_cast<std::int64_t>(std::llround(from * perSecond));
    if (s.first >= frames) {
        char text[160];
        std::snprintf(text, sizeof text, "the start %.2f s lies past the end (%.2f s); it plays from the start", from,
                      static_cast<double>(frames) / perSecond);
        note = text;
        s.first = 0;
    }
    const double seconds = std::isfinite(e.seconds) ? std::max(0.0, e.seconds) : 0.0;
    s.count = std::min(frames - s.first, static_cast<std::int64_t>(std::llround(seconds * perSecond)));
    const double fade = std::isfinite(e.fadeSeconds) ? std::max(0.0, e.fadeSeconds) : 0.0;
    s.fade = static_cast<std::int64_t>(std::llround(fade * perSecond));
    return s;
}

#ifndef __EMSCRIPTEN__
constexpr std::size_t kHeadBytes = 65536;   // enough for the chunks before the samples of any usual file

constexpr std::int64_t kFirstBlock = 4096;   // decoded on load: the first frames of play wait for nothing
constexpr std::int64_t kBlock = 32768;   // then blocks of this many frames, on the clip's thread

// Decodes frames [ready, ready + upTo) from `in` (placed at the next sample) into `out`, publishing each
// block in `ready`, until `upTo` frames are done or `stop` is asked for. A read that fails or ends early
// leaves the rest silent. `buffer` holds a block of the file's bytes: it is made on load, so that the
// decoder allocates nothing while the game plays.
void decodeFrames(const std::stop_token& stop, std::FILE* in, const WavLayout& layout, float* out,
                  std::atomic<std::int64_t>& ready, std::int64_t upTo, std::vector<unsigned char>& buffer,
                  std::int64_t fadeFrames) {
    const auto frames = static_cast<std::int64_t>(layout.frames);
    const std::size_t frameBytes =
        static_cast<std::size_t>(layout.bytesPerSample) * static_cast<std::size_t>(layout.channels);
    buffer.resize(static_cast<std::size_t>(kBlock) * frameBytes);
    std::int64_t done = ready.load(std::memory_order_relaxed);
    while (done < upTo && !stop.stop_requested()) {
        const std::int64_t want = std::min(kBlock, upTo - done);
        const std::size_t got = std::fread(buffer.data(), 1, static_cast<std::size_t>(want) * frameBytes, in);
        const auto gotFrames = static_cast<std::int64_t>(got / frameBytes);
        float* to = out + done * layout.channels;
        convertWavSamples(layout, buffer.data(), static_cast<std::size_t>(gotFrames * layout.channels), to);
        applyFade(to, layout.channels, done, gotFrames, frames, fadeFrames);
        if (gotFrames < want) {
            std::fill(to + gotFrames * layout.channels, out + frames * layout.channels, 0.0f);
            done = frames;
        } else {
            done += want;
        }
        ready.store(done, std::memory_order_release);
        ready.notify_all();
    }
}
#endif

AudioClipPtr fromDecoded(std::string name, DecodedAudio decoded) {
    std::vector<float> samples = decoded.sampleRate == kAudioSampleRate
                                     ? std::move(decoded.samples)
                                     : resample(decoded.samples, decoded.channels, decoded.sampleRate, kAudioSampleRate);
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), decoded.channels, decoded.sampleRate);
}

}  // namespace

struct AudioClip::Stream {
    std::unique_ptr<float[]> samples;   // left unwritten on load; the decoder's alone, up to `ready`
    std::atomic<std::int64_t> ready{0};   // frames decoded so far
#ifndef __EMSCRIPTEN__
    std::jthread decoder;   // declared last: stopped and joined before the samples go (the browser
                            // build decodes whole and has no std::jthread)
#endif
};

// Opens a WAV file as a streamed clip (at another rate, converted as it streams); nullptr where it must
// be decoded whole (an excerpt at another rate, an unusual layout, an error the whole-file decoder reports
// in its own words).
struct StreamedClipMaker {
    // With `excerpt`, only that stretch of the file (its first frame found by seeking), faded at its ends.
    static AudioClipPtr open(const std::string& name, const fs::path& file, std::string& warning,
                             const AudioExcerpt* excerpt = nullptr) {
#ifdef __EMSCRIPTEN__
        (void)name, (void)file, (void)warning, (void)excerpt;
        return nullptr;
#else
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) return nullptr;
        struct stat info {};
        std::vector<unsigned char> head(kHeadBytes);
        const std::size_t got = fstat(fileno(in), &info) == 0 ? std::fread(head.data(), 1, head.size(), in) : 0;
        head.resize(got);
        WavLayout layout;
        if (looksLikeWav(head))
            layout = parseWav(head, static_cast<std::size_t>(info.st_size));
        else
            layout.error = "not a WAV file";
        std::int64_t fadeFrames = 0;
        if (excerpt && layout.error.empty() && !layout.needsMore && layout.frames > 0) {
            std::string note;
            const Span span = spanOf(*excerpt, static_cast<std::int64_t>(layout.frames), layout.sampleRate, note);
            const std::size_t frameBytes =
                static_cast<std::size_t>(layout.bytesPerSample) * static_cast<std::size_t>(layout.channels);
            layout.dataOffset += static_cast<std::size_t>(span.first) * frameBytes;
            layout.frames = static_cast<std::size_t>(span.count);
            fadeFrames = span.fade;
            if (!note.empty()) layout.warning = note;
        }
        // A whole file at another rate streams too, converted on the clip's thread; an excerpt of one is
        // decoded whole and cut (its span is in the file's frames).
        const bool convert = layout.sampleRate != kAudioSampleRate;
        if (!layout.error.empty() || layout.needsMore || layout.sampleRate <= 0 || (convert && excerpt) ||
            layout.frames == 0 || std::fseek(in, static_cast<long>(layout.dataOffset), SEEK_SET) != 0) {
            std::fclose(in);
            return nullptr;
        }
        warning = layout.warning;
        if (convert) return converted(name, in, layout);
        auto stream = std::make_unique<AudioClip::Stream>();
        stream->samples =
            std::make_unique_for_overwrite<float[]>(layout.frames * static_cast<std::size_t>(layout.channels));
        float* out = stream->samples.get();
        std::atomic<std::int64_t>& ready = stream->ready;
        const auto frames = static_cast<std::int64_t>(layout.frames);
        std::vector<unsigned char> buffer;
        decodeFrames({}, in, layout, out, ready, std::min(kFirstBlock, frames), buffer, fadeFrames);
        if (ready.load() < frames) {
            stream->decoder = std::jthread([in, layout, out, &ready, frames, fadeFrames,
                                            buffer = std::move(buffer)](const std::stop_token& stop) mutable {
                decodeFrames(stop, in, layout, out, ready, frames, buffer, fadeFrames);
                std::fclose(in);
            });
        } else {
            std::fclose(in);
        }
        return AudioClipPtr(new AudioClip(name, std::move(stream), layout.channels,
                                          static_cast<std::int64_t>(layout.frames), kAudioSampleRate));
#endif
    }

#ifndef __EMSCRIPTEN__
    // The file's samples read and converted to the mixer's rate a block at a time on the clip's thread,
    // each block published as it is done: the same frames resample() makes of the decoded file. The thread
    // keeps only the stretch of the file the next block reads (a window, slid along), and every buffer is
    // made here, on load, so it allocates nothing while the game plays. A read that fails or ends early
    // leaves the rest of the file silent.
    static AudioClipPtr converted(const std::string& name, std::FILE* in, const WavLayout& layout) {
        Resampler converter(layout.channels, layout.sampleRate, kAudioSampleRate);
        const auto inFrames = static_cast<std::int64_t>(layout.frames);
        const std::int64_t outFrames = converter.outFrames(inFrames);
        const auto channels = static_cast<std::size_t>(layout.channels);
        if (outFrames == 0) {
            std::fclose(in);
            return nullptr;
        }
        auto stream = std::make_unique<AudioClip::Stream>();
        stream->samples = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(outFrames) * channels);
        const auto [lo, hi] = converter.inputSpan(0, kBlock);
        const auto windowFrames = static_cast<std::size_t>(hi - lo + 1);   // the widest span of any block
        auto window = std::make_unique_for_overwrite<float[]>(windowFrames * channels);
        std::vector<unsigned char> bytes(windowFrames * static_cast<std::size_t>(layout.bytesPerSample) * channels);
        float* out = stream->samples.get();
        std::atomic<std::int64_t>& ready = stream->ready;
        stream->decoder =
            std::jthread([in, layout, converter = std::move(converter), window = std::move(window), inFrames, outFrames,
                          out, &ready, bytes = std::move(bytes)](const std::stop_token& stop) mutable {
                const std::size_t frameBytes = static_cast<std::size_t>(layout.bytesPerSample) * layout.channels;
                const auto step = static_cast<std::ptrdiff_t>(layout.channels);
                std::int64_t first = 0, end = 0;   // the input frames in the window; the file is read up to `end`
                bool ended = false;
                for (std::int64_t done = 0; done < outFrames && !stop.stop_requested();) {
                    const std::int64_t upTo = std::min(outFrames, done + kBlock);
                    const auto span = converter.inputSpan(done, upTo);
                    const std::int64_t lo = std::clamp<std::int64_t>(span.first, 0, end);
                    const std::int64_t hi = std::clamp<std::int64_t>(span.second, end, inFrames);
                    std::copy(window.get() + (lo - first) * step, window.get() + (end - first) * step, window.get());
                    first = lo;
                    float* to = window.get() + (end - first) * step;
                    const auto want = static_cast<std::size_t>(hi - end);
                    const std::size_t got = ended ? 0 : std::fread(bytes.data(), frameBytes, want, in);
                    convertWavSamples(layout, bytes.data(), got * layout.channels, to);
                    if (got < want) {
                        std::fill(to + got * layout.channels, to + want * layout.channels, 0.0f);
                        ended = true;
                    }
                    end = hi;
                    converter.run(window.get(), first, inFrames, done, upTo, out + done * step);
                    done = upTo;
                    ready.store(done, std::memory_order_release);
                    ready.notify_all();
                }
                std::fclose(in);
            });
        return AudioClipPtr(new AudioClip(name, std::move(stream), layout.channels, outFrames, layout.sampleRate));
    }
#endif
};

AudioClip::AudioClip(std::string name, std::unique_ptr<Stream> stream, int channels, std::int64_t frames,
                     int sourceRate)
    : name_(std::move(name)),
      stream_(std::move(stream)),
      data_(stream_->samples.get()),
      channels_(channels),
      sourceRate_(sourceRate),
      frames_(frames) {}

namespace {

std::atomic<std::uint64_t> releasedAsideCount{0};
std::atomic<std::int64_t> releasesRunning{0};

}  // namespace

AudioClip::~AudioClip() {
#ifndef __EMSCRIPTEN__
    const std::size_t bytes = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_) * sizeof(float);
    if (bytes < kReleaseAsideBytes) return;
    releasesRunning.fetch_add(1);
    try {
        std::thread([stream = std::move(stream_), samples = std::move(samples_)]() mutable {
            stream.reset();   // stops and joins the decoder, then frees its samples
            std::vector<float>().swap(samples);
            releasedAsideCount.fetch_add(1);
            releasesRunning.fetch_sub(1);
            releasesRunning.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the members go here after all (the lambda, never run, gave them back).
        releasesRunning.fetch_sub(1);
        releasesRunning.notify_all();
    }
#endif
}

std::uint64_t AudioClip::releasedAside() { return releasedAsideCount.load(); }

void AudioClip::waitForReleases() {
    for (std::int64_t running = releasesRunning.load(); running > 0; running = releasesRunning.load())
        releasesRunning.wait(running);
}

void AudioClip::waitFor(std::int64_t frames) const {
    if (!stream_) return;
    std::int64_t ready = stream_->ready.load(std::memory_order_acquire);
    while (ready < frames) {
        stream_->ready.wait(ready, std::memory_order_acquire);
        ready = stream_->ready.load(std::memory_order_acquire);
    }
}

std::span<const float> AudioClip::samples() const {
    waitFor(frames_);
    return {data_, static_cast<std::size_t>(frames_ * channels_)};
}

const float* AudioClip::framesFrom(std::int64_t first, std::int64_t count) const {
    waitFor(std::min(first + count, frames_));
    return data_ + first * channels_;
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sourceRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sourceRate_(sourceRate) {
    if (channels_ != 1 && channels_ != 2) {
        channels_ = 0;
        samples_.clear();
    }
    frames_ = channels_ ? static_cast<std::int64_t>(samples_.size()) / channels_ : 0;
    samples_.resize(static_cast<std::size_t>(frames_ * channels_));
    data_ = samples_.data();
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
    std::string warning;
    if (AudioClipPtr streamed = StreamedClipMaker::open(name, where.file, warning)) {
        if (!warning.empty()) report(name, warning, "the rest is silent");
        return streamed;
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

ExcerptLoad AudioClip::loadExcerpt(const fs::path& path, const fs::path& assetsRoot, const AudioExcerpt& excerpt) {
    const std::string name = path.string();
    const char* silent = "the clip is silent (length 0)";
    const Resolved where = resolve(path, assetsRoot);
    if (!where.problem.empty()) return {empty(name), where.problem + "; " + silent};
    std::string warning;
    if (AudioClipPtr streamed = StreamedClipMaker::open(name, where.file, warning, &excerpt))
        return {streamed, warning};

    std::string problem;
    std::optional<std::vector<unsigned char>> bytes = readAll(where.file, problem);
    if (!bytes) return {empty(name), problem + "; " + silent};
    const std::span<const unsigned char> view(*bytes);
    DecodedAudio decoded;
    if (looksLikeWav(view))
        decoded = decodeWav(view);
    else if (looksLikeOgg(view))
        decoded = decodeVorbis(view);
    else if (bytes->empty())
        decoded.error = "the file is empty";
    else
        decoded.error = "it is neither a WAV nor an Ogg Vorbis file";
    bytes.reset();
    if (!decoded.ok() || decoded.samples.empty()) {
        const std::string why = !decoded.ok() ? decoded.error : "it holds no samples";
        return {empty(name), why + "; " + silent};
    }
    const int channels = decoded.channels;
    const auto frames = static_cast<std::int64_t>(decoded.samples.size()) / channels;
    std::string note;
    const Span span = spanOf(excerpt, frames, decoded.sampleRate, note);
    std::vector<float> kept(decoded.samples.begin() + span.first * channels,
                            decoded.samples.begin() + (span.first + span.count) * channels);
    applyFade(kept.data(), channels, 0, span.count, span.count, span.fade);
    decoded.samples = std::move(kept);
    if (note.empty() && !decoded.warning.empty()) note = decoded.warning + "; the rest is silent";
    return {fromDecoded(name, std::move(decoded)), note};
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
    waitFor(frame + 1);
    return data_[static_cast<std::size_t>(frame * channels_ + channel)];
}
