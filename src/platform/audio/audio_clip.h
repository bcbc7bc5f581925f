// audio_clip.h: a sound in memory: interleaved float samples, mono or stereo, always at the mixer's
// rate (files at other rates are converted once, on load), shared by every source that plays it.
// Loading never fails to the caller: a missing or undecodable file logs one `audio:` line and gives
// a clip of length 0 that plays nothing.
// A WAV file at the mixer's rate is streamed: loading reads its header only, and a thread of the clip
// decodes the samples from the file ahead of play; a read of samples not yet decoded waits for them,
// so what is heard is the same as if the whole file had been decoded on load.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;   // clips are immutable once made

// A stretch of a sound file (a song's preview): `seconds` from `fromSeconds`, faded in and out over
// `fadeSeconds` at its two ends, so that it loops without a click.
struct AudioExcerpt {
    double fromSeconds = 0;
    double seconds = 0;
    double fadeSeconds = 0;
};

// What AudioClip::loadExcerpt made: the clip (never null) and, when not empty, why it is silent or
// what was done instead (for the caller's log line; the loader itself logs nothing).
struct ExcerptLoad {
    AudioClipPtr clip;
    std::string problem;
};

// What a source plays, for the two volumes of the settings (Mixer::setGroupVolume).
enum class AudioGroup { Music, Effects };

// The one rate the engine mixes at (the device is opened at it too).
inline constexpr int kAudioSampleRate = 48000;

class AudioClip {
public:
    // A WAV (PCM 8/16/24/32-bit, float 32/64-bit) or Ogg Vorbis file, recognised by its content.
    // A relative path is under the running engine's assets root and may not leave it; an absolute
    // path is used as the game gives it.
    static AudioClipPtr load(const std::filesystem::path& path);
    static AudioClipPtr load(const std::filesystem::path& path, const std::filesystem::path& assetsRoot);

    // Only the stretch `excerpt` of the file, cut to the file's end; a start past the end plays from
    // the file's start instead. A WAV at the mixer's rate streams from the stretch's first sample (its
    // header and first block are read here, the rest on the clip's thread); any other file is decoded
    // whole here and only the stretch is kept. Touches no engine and logs nothing, so it may run on
    // any thread.
    static ExcerptLoad loadExcerpt(const std::filesystem::path& path, const std::filesystem::path& assetsRoot,
                                   const AudioExcerpt& excerpt);

    // A clip from samples made in code (tests, generated sounds), converted to the mixer rate when
    // `sampleRate` differs. Bad arguments (not 1 or 2 channels, a rate of 0, a sample count that is
    // not whole frames) log one `audio:` line and give an empty clip.
    static AudioClipPtr fromSamples(std::vector<float> interleaved, int channels, int sampleRate,
                                    std::string name = "generated clip");
    static AudioClipPtr empty(std::string name);   // length 0, plays nothing, logs nothing

    const std::string& name() const { return name_; }   // the path as given, or the name given
    int channels() const { return channels_; }           // 1 or 2; 0 for an empty clip
    int sampleRate() const { return kAudioSampleRate; }
    int sourceSampleRate() const { return sourceRate_; } // of the file or samples before conversion
    std::int64_t frames() const { return frames_; }
    float length() const;                                // seconds: frames / sample rate
    bool isEmpty() const { return frames_ == 0; }
    std::span<const float> samples() const;   // every sample (waits for a streamed clip's end)
    // The interleaved samples of frames [first, first + count), within the clip; waits until they are decoded.
    const float* framesFrom(std::int64_t first, std::int64_t count) const;
    float sample(std::int64_t frame, int channel) const; // 0 outside the clip
    bool isStreamed() const { return static_cast<bool>(stream_); }

    AudioClip(std::string name, std::vector<float> samples, int channels, int sourceRate);   // use the factories
    // A clip of kReleaseAsideBytes or more (a song) is let go on a thread of its own: giving tens of
    // megabytes back to the system takes milliseconds, and a song is let go in the frame that changes
    // scenes (or on the audio thread, by its last voice). A streamed clip's decoder is stopped and joined
    // there too. Smaller clips, and every clip of the browser build, are let go at once.
    ~AudioClip();
    static constexpr std::size_t kReleaseAsideBytes = std::size_t{4} << 20;
    static std::uint64_t releasedAside();   // clips let go on their own thread so far
    static void waitForReleases();          // until every such release has finished
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    struct Stream;

private:
    friend struct StreamedClipMaker;
    AudioClip(std::string name, std::unique_ptr<Stream> stream, int channels, std::int64_t frames, int sourceRate);
    void waitFor(std::int64_t frames) const;

    std::string name_;
    std::vector<float> samples_;   // a clip decoded on load
    std::unique_ptr<Stream> stream_;   // a streamed clip: its samples and its decoding thread
    const float* data_ = nullptr;   // the samples, of either kind
    int channels_ = 0;
    int sourceRate_ = 0;
    std::int64_t frames_ = 0;
};
