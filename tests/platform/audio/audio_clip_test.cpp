// Audio clips: WAV decoding of every sample format, chunk walking, Ogg Vorbis, files that cannot play (one
// `audio:` line, length 0), clips made in code, and conversion to the mixer rate.
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/resampler.h"
#include "platform/audio/wav_decoder.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first whatever the host's byte order, as WAV wants: 0x1234 becomes 34 12.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
// Low half first, so the four bytes are little-endian too: 0x00010002 becomes 02 00 01 00.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Copies exactly four characters, so a shorter id must be padded by the caller, as in "fmt " with
// its space.
void putId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(id[i]));
}
// The default of `declared` is a marker meaning "use the body's real size"; another value is
// written as it is, even if it contradicts the body. The pad byte is not counted: a 5-byte body
// declares 5 and takes up 6.
void chunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t declared = 0xFFFFFFFEu) {
    putId(b, id);
    put32(b, declared == 0xFFFFFFFEu ? static_cast<std::uint32_t>(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);   // RIFF pads odd chunks
}

// Builds the 16-byte basic fmt body. A blockAlign of 0 is worked out from whole bytes per sample:
// 2 channels of 24 bits give 2 * 3 = 6. Compressed formats must pass their own, since 4 bits would
// round up to a one-byte block.
Bytes fmtBody(unsigned code, unsigned channels, std::uint32_t rate, unsigned bits, unsigned blockAlign = 0) {
    Bytes f;
    if (!blockAlign) blockAlign = channels * ((bits + 7) / 8);
    put16(f, code);
    put16(f, channels);
    put32(f, rate);
    put32(f, rate * blockAlign);
    put16(f, blockAlign);
    put16(f, bits);
    return f;
}

// The basic body followed by the extension, 40 bytes in all. `bits` is the size of the container
// and `validBits` the part of it in use; the real sample format is in subCode, since the main code
// only says "extensible".
Bytes extensibleFmt(unsigned subCode, unsigned channels, std::uint32_t rate, unsigned bits, unsigned validBits) {
    Bytes f = fmtBody(0xFFFE, channels, rate, bits);
    // Size of what follows: 2 for the valid bits, 4 for the mask, 2 for subCode and 14 for the
    // tail.
    put16(f, 22);
    put16(f, validBits);
    put32(f, channels == 2 ? 3 : 4);   // speaker mask
    put16(f, subCode);
    const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), tail, tail + 14);
    return f;
}

Bytes riff(const Bytes& chunks) {
    Bytes b;
    putId(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header but counts the four letters of "WAVE", hence
    // the 4.
    put32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    putId(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// The usual layout, fmt before data. Tests that need another order or extra chunks build the list
// themselves and call riff.
Bytes wav(const Bytes& fmt, const Bytes& data) {
    Bytes c;
    chunk(c, "fmt ", fmt);
    chunk(c, "data", data);
    return riff(c);
}

// The cast and mask keep the two's complement pattern of negative values: -32768 becomes 0x8000,
// stored as 00 80.
Bytes pcm16(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) put16(b, static_cast<unsigned>(v) & 0xFFFF);
    return b;
}
Bytes float32(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        std::uint32_t bits;
        // Copies the float's bit pattern unchanged, so NaN and values beyond 1 reach the decoder
        // as given.
        std::memcpy(&bits, &v, 4);
        put32(b, bits);
    }
    return b;
}

// 16-bit stereo samples in a pattern no two neighbouring samples share.
Bytes patternSamples(int frames) {
    Bytes samples;
    // Neighbours differ by 7919 modulo 65536, never by 0, so a sample lost, doubled or shifted by
    // one shows up. The arithmetic is unsigned because the longest use, 500002 samples, takes the
    // product to about 3.96 billion, past a signed int. Two samples per frame make 4 bytes per
    // frame.
    for (unsigned i = 0; i < 2u * static_cast<unsigned>(frames); ++i) put16(samples, (i * 7919u) % 65536u);
    return samples;
}

// A 48 kHz file whose samples begin past the header the streamer reads (a long chunk first): decoded whole.
Bytes longChunkFirst(const Bytes& samples) {
    Bytes chunks;
    chunk(chunks, "fmt ", fmtBody(1, 2, 48000, 16));
    // The filler is what pushes the samples back. Shortening it could let the file be streamed,
    // and the tests that expect a whole decode would fail.
    chunk(chunks, "LIST", Bytes(100000, 'x'));
    chunk(chunks, "data", samples);
    return riff(chunks);
}

// Gives each test a temporary directory with an assets root inside it, and captures the log from
// the start so that a test can check which lines were written, or that there were none.
class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a string it may write to, and `pattern`
        // afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "cleave-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top = pattern;
        // The root lies one level below the temporary directory, which leaves room for files that
        // are outside the root yet still cleaned up.
        root = top / "assets";
        fs::create_directories(root / "sounds");
        Log::startCapture();
    }
    void TearDown() override {
        // A test may already have ended the capture. The error_code form of remove_all keeps a
        // failed clean-up from throwing.
        if (Log::capturing()) Log::stopCapture();
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    // Replaces a file under the root. The stream is a temporary that closes at the end of the
    // statement, so the bytes are on disk before the next load. The folder must already exist, as
    // ofstream does not create one.
    void write(const std::string& relative, const Bytes& bytes) {
        std::ofstream(root / relative, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
    }
    // Passes the root explicitly, so these tests need no Engine.
    AudioClipPtr load(const std::string& relative) { return AudioClip::load(relative, root); }

    fs::path top, root;
};

// One file and what it must decode to. The expected frame count is not listed; it follows as
// samples.size() / channels.
struct DecodeCase {
    const char* name;
    Bytes file;
    int channels;
    std::vector<float> samples;   // as decoded, interleaved
};

TEST_F(AudioClipTest, DecodesEverySampleFormatExactly) {
    Bytes odd;   // a LIST chunk of odd size before fmt, data before fmt: the walker must find both
    // Five bytes plus a pad: a walker that forgets the pad would look for the next chunk one byte
    // too early.
    chunk(odd, "LIST", Bytes{'I', 'N', 'F', 'O', 'x'});
    chunk(odd, "data", pcm16({100 * 256, -64 * 256}));
    chunk(odd, "fmt ", fmtBody(1, 1, 48000, 16));
    Bytes streamed;   // a writer that never filled in the data size
    chunk(streamed, "fmt ", fmtBody(1, 1, 48000, 16));
    {
        Bytes d = pcm16({0x4000, -0x4000});
        putId(streamed, "data");
        // The largest 32-bit size stands where the real one was never written. The samples then
        // run to the end of the file, and this is not reported as a cut file.
        put32(streamed, 0xFFFFFFFFu);
        streamed.insert(streamed.end(), d.begin(), d.end());
    }
    // Integers are divided by a power of two, so the results are exact: 16384 / 32768 = 0.5, and
    // 8-bit values are centred on 128, so 192 gives (192 - 128) / 128 = 0.5. Floats are not
    // clamped, as 1.5 shows. For 24 valid bits in 32 the value fills the container from the top:
    // C0000000 is -0.5.
    const DecodeCase cases[] = {
        {"16-bit mono", wav(fmtBody(1, 1, 48000, 16), pcm16({0, 16384, -32768, 32767})), 1,
         {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
        {"float stereo", wav(fmtBody(3, 2, 48000, 32), float32({0.25f, -0.75f, 1.5f, -0.125f})), 2,
         {0.25f, -0.75f, 1.5f, -0.125f}},
        {"8-bit unsigned", wav(fmtBody(1, 1, 48000, 8), Bytes{128, 192, 0, 255}), 1,
         {0.0f, 0.5f, -1.0f, 127 / 128.0f}},
        {"24-bit stereo", wav(fmtBody(1, 2, 48000, 24), Bytes{0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00}), 2,
         {0.5f, -1.0f, static_cast<float>(0x7FFFFF / 8388608.0), static_cast<float>(1 / 8388608.0)}},
        {"32-bit int", wav(fmtBody(1, 1, 48000, 32), Bytes{0, 0, 0, 0x40, 0, 0, 0, 0x80}), 1, {0.5f, -1.0f}},
        {"extensible 24 in 32", wav(extensibleFmt(1, 1, 48000, 32, 24), Bytes{0, 0, 0, 0xC0}), 1, {-0.5f}},
        {"extensible float", wav(extensibleFmt(3, 1, 48000, 32, 32), float32({0.375f})), 1, {0.375f}},
        {"chunks in any order", riff(odd), 1, {100 / 128.0f, -0.5f}},
        {"streamed data size", riff(streamed), 1, {0.5f, -0.5f}},
        {"NaN becomes silence", wav(fmtBody(3, 1, 48000, 32), float32({NAN, 0.5f})), 1, {0.0f, 0.5f}},
    };
    for (const DecodeCase& c : cases) {
        // The same path is used for each case, so a load that returned an earlier clip for a known
        // path would fail here.
        write("sounds/case.wav", c.file);
        const AudioClipPtr clip = load("sounds/case.wav");
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        // Exact comparison works because the files are at 48000 Hz, the mixer's rate, and no
        // conversion touches the samples.
        EXPECT_EQ(std::vector<float>(clip->samples().begin(), clip->samples().end()), c.samples) << c.name;
        EXPECT_EQ(clip->frames(), static_cast<std::int64_t>(c.samples.size()) / c.channels) << c.name;
    }
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(AudioClipTest, LengthIsInSecondsAtTheMixerRate) {
    // 48000 frames of 2 channels at 2 bytes each, which is one second.
    write("sounds/second.wav", wav(fmtBody(1, 2, 48000, 16), Bytes(std::size_t{48000} * 4, 0)));
    const AudioClipPtr clip = load("sounds/second.wav");
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->sampleRate(), 48000);
    EXPECT_EQ(clip->name(), "sounds/second.wav");
}

// One way for a file to be unplayable. When `write` is false the path is left as the test prepared
// it: absent, a folder, a link or a file outside the root.
struct BadCase {
    const char* name;
    std::string path;    // as the game gives it
    Bytes file;          // written at `path` unless empty and `write` is false
    bool write;
    const char* reason;  // a part of the one log line
};

TEST_F(AudioClipTest, AFileThatCannotPlayGivesOneLineAndLengthZero) {
    Bytes adpcm = wav(fmtBody(2, 1, 48000, 4, 256), Bytes(64, 0));
    // 24 bytes are two whole frames of six channels, so the channel count is the only thing wrong
    // with this file.
    Bytes sixChannels = wav(fmtBody(1, 6, 48000, 16), Bytes(24, 0));
    // The fmt chunk announces 16 bytes but only two follow.
    Bytes cutHeader = riff(Bytes{'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0});
    Bytes noData;
    chunk(noData, "fmt ", fmtBody(1, 1, 48000, 16));
    Bytes noFmt;
    chunk(noFmt, "data", pcm16({1, 2}));
    const std::string text = "this is a text file, not a sound";
    fs::create_directories(root / "sounds" / "folder.wav");
    // Must come before the write into it, which would otherwise create nothing.
    fs::create_directories(top / "outside");
    // A playable file, so what refuses it is its place and not its content. The link below points
    // at the same file from inside the root.
    write("../outside/secret.wav", wav(fmtBody(1, 1, 48000, 16), pcm16({1, 2})));
    fs::create_symlink(top / "outside" / "secret.wav", root / "sounds" / "link.wav");

    const BadCase cases[] = {
        {"missing", "sounds/none.wav", {}, false, "no such file under"},
        {"not a WAV", "sounds/text.wav", Bytes(text.begin(), text.end()), true, "neither a WAV nor an Ogg"},
        {"empty file", "sounds/empty.wav", {}, true, "empty"},
        {"header cut short", "sounds/cut.wav", cutHeader, true, "cut short"},
        {"no data chunk", "sounds/nodata.wav", riff(noData), true, "no data chunk"},
        {"no fmt chunk", "sounds/nofmt.wav", riff(noFmt), true, "no fmt chunk"},
        {"ADPCM", "sounds/adpcm.wav", adpcm, true, "0x0002 (Microsoft ADPCM)"},
        {"six channels", "sounds/six.wav", sixChannels, true, "6 channels"},
        {"no samples", "sounds/silent.wav", wav(fmtBody(1, 1, 48000, 16), {}), true, "no samples"},
        {"a folder", "sounds/folder.wav", {}, false, "folder"},
        {"leaves the root", "../outside/secret.wav", {}, false, "leaves the assets root"},
        {"link out of the root", "sounds/link.wav", {}, false, "symbolic link"},
        {"broken Ogg", "sounds/broken.ogg", Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0}, true, "Ogg"},
    };
    for (const BadCase& c : cases) {
        if (c.write) write(c.path, c.file);
        // Restarting the capture empties it, so that the count of one line below belongs to this
        // case alone.
        Log::stopCapture();
        Log::startCapture();
        const AudioClipPtr clip = load(c.path);
        // Even a failed load returns a clip, an empty one, so a caller gets an object and not
        // null.
        ASSERT_TRUE(clip) << c.name;
        EXPECT_TRUE(clip->isEmpty()) << c.name;
        EXPECT_EQ(clip->length(), 0.0f) << c.name;
        ASSERT_EQ(Log::captured().size(), 1u) << c.name;
        const std::string& line = Log::captured()[0];
        // Finding the prefix at position 0 means the line starts with it. The path is shown as the
        // game gave it, not resolved.
        EXPECT_EQ(line.rfind("audio: " + c.path + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << line;
    }
}

TEST_F(AudioClipTest, ADataChunkCutShortPlaysItsWholeFramesAndSaysSo) {
    Bytes file = wav(fmtBody(1, 2, 48000, 16), pcm16({1000, 2000, 3000, 4000, 5000, 6000}));
    // The data chunk still declares 12 bytes but 9 are left, and 9 / 4 gives two whole frames; the
    // odd byte is dropped.
    file.resize(file.size() - 3);   // the last frame loses 3 of its 4 bytes
    write("sounds/cut.wav", file);
    const AudioClipPtr clip = load("sounds/cut.wav");
    EXPECT_EQ(clip->frames(), 2);
    // Second frame, right channel: the fourth value written.
    EXPECT_FLOAT_EQ(clip->sample(1, 1), 4000 / 32768.0f);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("audio: sounds/cut.wav: the file is cut short (9 of 12 data bytes"),
              std::string::npos)
        << Log::captured()[0];
}

TEST_F(AudioClipTest, ASongLongFileIsStreamedAndPlaysExactlyWhatTheWholeFileDecodesTo) {
    // Many decoder blocks, an odd frame count, and a pattern no two neighbouring samples share.
    const int frames = 250001;
    const Bytes samples = patternSamples(frames);
    struct Case {
        const char* name;
        Bytes file;
        bool streamed;
    };
    // The mono case reads the same bytes as twice as many frames. Streaming is expected at the
    // mixer's rate and at others; only the late start of the samples rules it out.
    const Case cases[] = {
        {"at the mixer rate", wav(fmtBody(1, 2, 48000, 16), samples), true},
        {"a long chunk before the samples", longChunkFirst(samples), false},
        {"another rate, converted as it streams", wav(fmtBody(1, 2, 44100, 16), samples), true},
        {"the built songs' rate", wav(fmtBody(1, 2, 32000, 16), samples), true},
        {"another rate in mono", wav(fmtBody(1, 1, 32000, 16), samples), true},
    };
    for (const Case& c : cases) {
        write("sounds/song.wav", c.file);
        const AudioClipPtr clip = load("sounds/song.wav");
        EXPECT_EQ(clip->isStreamed(), c.streamed) << c.name;
        if (c.streamed) {
            // The reference is made by decoding the whole file and converting it in one go. The
            // streamed clip must match it bit for bit, so its block borders may leave no trace in
            // the converted samples.
            const DecodedAudio decoded = decodeWav(c.file);
            const int channels = decoded.channels;
            const std::vector<float> whole = resample(decoded.samples, channels, decoded.sampleRate, 48000);
            const auto wholeFrames = static_cast<std::int64_t>(whole.size()) / channels;
            // Asked right after loading, so the length must be right without waiting for the
            // decoder to reach the end.
            ASSERT_EQ(clip->frames(), wholeFrames) << c.name;
            EXPECT_EQ(clip->sourceSampleRate(), decoded.sampleRate) << c.name;
            // Read from the end first: a read ahead of the decoder waits for it.
            EXPECT_EQ(clip->sample(wholeFrames - 1, channels - 1), whole.back()) << c.name;
            EXPECT_TRUE(std::equal(whole.begin(), whole.end(), clip->samples().begin(), clip->samples().end()))
                << c.name;
        } else {
            EXPECT_GT(clip->frames(), 0) << c.name;
        }
    }
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(AudioClipTest, AnExcerptIsItsStretchOfTheFileFadedAtBothEndsHoweverTheFileIsRead) {
    const int frames = 100000;   // 2.08 s
    const Bytes samples = patternSamples(frames);
    struct Case {
        const char* name;
        Bytes file;
        bool streamed;
    };
    const Case cases[] = {{"streamed", wav(fmtBody(1, 2, 48000, 16), samples), true},
                          {"decoded whole, then cut", longChunkFirst(samples), false}};
    for (const Case& c : cases) {
        write("sounds/song.wav", c.file);
        // The file is already at 48000 Hz, so these samples can be compared with the clip without
        // conversion.
        const std::vector<float> whole = decodeWav(c.file).samples;
        // 1 s from 0.5 s with 0.1 s fades: clip frame f is file frame 24000 + f, ramped over 4800 frames.
        const ExcerptLoad got = AudioClip::loadExcerpt("sounds/song.wav", root, {0.5, 1.0, 0.1});
        EXPECT_EQ(got.problem, "") << c.name;
        EXPECT_EQ(got.clip->isStreamed(), c.streamed) << c.name;
        ASSERT_EQ(got.clip->frames(), 48000) << c.name;
        // Both sides of each fade border: the gain is 4799.5 / 4800 at frame 4799 and a full 1 at
        // 4800, then mirrored at 43199 and 43200. Frames 0 and 47999 are the quietest.
        for (const int f : {0, 1, 2400, 4799, 4800, 30000, 43199, 43200, 47999}) {
            // The distance to the nearer end, taken at the middle of the frame: frame 0 has 0.5 /
            // 4800, and frame 2400 has 2400.5 / 4800, about half.
            const float edge = static_cast<float>((std::min(f, 47999 - f) + 0.5) / 4800.0);
            const float gain = std::min(1.0f, edge);
            EXPECT_FLOAT_EQ(got.clip->sample(f, 1), whole[static_cast<std::size_t>((24000 + f) * 2 + 1)] * gain)
                << c.name << " frame " << f;
        }
        // A stretch that runs past the file's end is cut there; one that starts past it plays from the start.
        EXPECT_EQ(AudioClip::loadExcerpt("sounds/song.wav", root, {2.0, 5.0, 0}).clip->frames(), frames - 96000);
        // The clip still plays, from the file's start and for the second asked for; the problem
        // text tells the caller why. With no fade, frame 7 on the left is simply whole[14].
        const ExcerptLoad late = AudioClip::loadExcerpt("sounds/song.wav", root, {9.0, 1.0, 0});
        EXPECT_NE(late.problem.find("the start 9.00 s lies past the end (2.08 s)"), std::string::npos) << late.problem;
        ASSERT_EQ(late.clip->frames(), 48000);
        EXPECT_EQ(late.clip->sample(7, 0), whole[14]) << c.name;
    }
    const ExcerptLoad missing = AudioClip::loadExcerpt("sounds/none.wav", root, {0, 1, 0});
    // The clip is there but empty, so the caller can use it without a null check and find the
    // reason in `problem`.
    EXPECT_TRUE(missing.clip->isEmpty());
    EXPECT_NE(missing.problem.find("no such file"), std::string::npos) << missing.problem;
    EXPECT_TRUE(Log::captured().empty());   // the loader logs nothing: its caller does
}

TEST_F(AudioClipTest, AClipLetGoWhileItIsStillDecodingStopsItsDecoder) {
    // A song (11 MB of samples) is let go on a thread of its own, its decoder stopped and joined there;
    // a one-second sound (384 kB), a song decoded whole and one made in code likewise by their size.
    write("sounds/song.wav", wav(fmtBody(1, 2, 48000, 16), Bytes(std::size_t{48000} * 4 * 30, 0)));
    write("sounds/short.wav", wav(fmtBody(1, 2, 48000, 16), Bytes(std::size_t{48000} * 4, 0)));
    write("sounds/whole.wav", longChunkFirst(Bytes(std::size_t{48000} * 4 * 30, 0)));
    // Lets releases left over from earlier clips finish before the count is taken. The counter is
    // shared by all clips, so only differences from `before` mean anything.
    AudioClip::waitForReleases();
    const std::uint64_t before = AudioClip::releasedAside();
    for (int i = 0; i < 20; ++i) {
        // The clip dies at the end of each round, soon after loading, when its decoder is likely
        // to be still at work. Twenty rounds vary the moment at which it is stopped.
        AudioClipPtr clip = load("sounds/song.wav");
        EXPECT_TRUE(clip->isStreamed());
        EXPECT_EQ(clip->frames(), 48000 * 30);
    }   // a leak, a hang or a decoder writing into freed samples fails the run
    AudioClip::waitForReleases();
    EXPECT_EQ(AudioClip::releasedAside() - before, 20u);
    {
        // The inner block drops the clip before the wait and the count that follow.
        const AudioClipPtr sound = load("sounds/short.wav");
        EXPECT_EQ(sound->frames(), 48000);
    }
    AudioClip::waitForReleases();
    EXPECT_EQ(AudioClip::releasedAside() - before, 20u) << "a short sound is let go at once";
    {
        const AudioClipPtr whole = load("sounds/whole.wav");
        ASSERT_FALSE(whole->isStreamed());
        EXPECT_EQ(whole->frames(), 48000 * 30);
        // 20 s of stereo floats, 7.68 MB: large enough to be released aside although no decoder
        // ever ran for it.
        const AudioClipPtr made = AudioClip::fromSamples(std::vector<float>(std::size_t{48000} * 2 * 20, 0.5f), 2, 48000);
        EXPECT_EQ(made->frames(), 48000 * 20);
    }
    AudioClip::waitForReleases();
    // The 20 songs plus these two. The short sound in between added none.
    EXPECT_EQ(AudioClip::releasedAside() - before, 22u);
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(AudioClipTest, RelativePathsAreUnderTheEnginesAssetsRootAndAbsoluteOnesAsGiven) {
    write("sounds/a.wav", wav(fmtBody(1, 1, 48000, 16), pcm16({1, 2, 3})));
    EngineConfig config;
    config.assetsRoot = root;
    // load without a root takes it from the engine, which therefore has to exist before the calls
    // below.
    Engine engine(config);
    EXPECT_EQ(AudioClip::load("sounds/a.wav")->frames(), 3);
    EXPECT_EQ(AudioClip::load(root / "sounds" / "a.wav")->frames(), 3);
    EXPECT_TRUE(Log::captured().empty());
}

// Upward zero crossings of one channel over [from, to): a tone's frequency survives lossy coding.
int crossings(const AudioClip& clip, int channel, std::int64_t from, std::int64_t to) {
    // Each step looks back one sample, so the loop starts at from + 1 and never reads before
    // `from`. A sample of exactly 0 belongs to the upper side, so a crossing through it counts
    // once.
    int n = 0;
    for (std::int64_t i = from + 1; i < to; ++i)
        if (clip.sample(i - 1, channel) < 0 && clip.sample(i, channel) >= 0) ++n;
    return n;
}

TEST_F(AudioClipTest, OggVorbisDecodesAndACutFilePlaysWhatIsThere) {
    // Half a second of 44.1 kHz stereo, 440 Hz on the left and 1 kHz on the right, at level 0.49.
    const fs::path fixture = fs::path(CLEAVE_SOURCE_DIR) / "tests/platform/audio/fixtures/tone_440_1000.ogg";
    const AudioClipPtr clip = AudioClip::load(fixture, root);   // absolute: used as given
    ASSERT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sourceSampleRate(), 44100);
    // Half a second is 24000 frames at the mixer's 48000 Hz, whatever the file's own rate.
    EXPECT_EQ(clip->frames(), 24000);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // The window of 19200 frames is 0.4 s and stays 50 ms clear of both ends: 440 * 0.4 = 176
    // crossings, and 1000 * 0.4 = 400 on the right. The margin of 2 allows for the phase at the
    // borders.
    EXPECT_NEAR(crossings(*clip, 0, 2400, 21600), 176, 2);   // 0.4 s
    EXPECT_NEAR(crossings(*clip, 1, 2400, 21600), 400, 2);
    float peak = 0;
    for (std::int64_t i = 2400; i < 21600; ++i) peak = std::max(peak, std::fabs(clip->sample(i, 0)));
    // The wide margin is for the lossy coding, which keeps the level only roughly.
    EXPECT_NEAR(peak, 0.49f, 0.05f);
    EXPECT_TRUE(Log::captured().empty());

    std::ifstream in(fixture, std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drops the last sixth, so the headers and most of the sound survive and the clip must come
    // out shorter but not empty.
    bytes.resize(bytes.size() * 5 / 6);
    write("sounds/cut.ogg", bytes);
    const AudioClipPtr cut = load("sounds/cut.ogg");
    EXPECT_GT(cut->frames(), 0);
    EXPECT_LT(cut->frames(), 24000);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_EQ(Log::captured()[0].rfind("audio: sounds/cut.ogg: the file is cut short", 0), 0u) << Log::captured()[0];
}

TEST(AudioClipSamples, MadeInCodeAndCheckedLikeAFile) {
    // These tests have no fixture, so the capture is started here and ended by stopCapture below,
    // which also hands over the lines.
    Log::startCapture();
    const AudioClipPtr stereo = AudioClip::fromSamples({0.1f, 0.2f, 0.3f, 0.4f}, 2, 48000, "beep");
    EXPECT_EQ(stereo->frames(), 2);
    EXPECT_EQ(stereo->sample(1, 0), 0.3f);
    EXPECT_EQ(stereo->sample(2, 0), 0.0f);   // past the end reads silence
    EXPECT_TRUE(Log::captured().empty());

    // Each call breaks one rule: samples that do not fill whole frames, three channels, a rate of
    // zero. Each gives an empty clip and one line, in this order, with the given name where a file
    // would have its path.
    EXPECT_TRUE(AudioClip::fromSamples({0.1f, 0.2f, 0.3f}, 2, 48000, "odd")->isEmpty());
    EXPECT_TRUE(AudioClip::fromSamples({0.1f}, 3, 48000, "three")->isEmpty());
    EXPECT_TRUE(AudioClip::fromSamples({0.1f}, 1, 0, "norate")->isEmpty());
    const std::vector<std::string> lines = Log::stopCapture();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("audio: odd: 3 samples are not whole frames", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("audio: three: 3 channels", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("audio: norate: the sample rate 0", 0), 0u) << lines[2];
}

// Starts at phase 0 and takes the time of sample i as i / rate, so the same tone made at two rates
// can be compared directly.
std::vector<float> sine(double hz, int rate, int frames, double amplitude = 0.8) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
    return s;
}

TEST(AudioClipSamples, OtherRatesAreConvertedWithoutChangingPitchOrLength) {
    // A 1 kHz tone at 44.1 kHz must come out as the same tone sampled at 48 kHz.
    const AudioClipPtr clip = AudioClip::fromSamples(sine(1000, 44100, 44100), 1, 44100);
    // One second in, one second out: 44100 frames become 48000.
    ASSERT_EQ(clip->frames(), 48000);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->sourceSampleRate(), 44100);
    const std::vector<float> ideal = sine(1000, 48000, 48000);
    double worst = 0;
    for (int i = 100; i < 47900; ++i)   // the ends fade against the silence beyond them
        worst = std::max(worst, std::fabs(double(clip->sample(i, 0)) - ideal[static_cast<std::size_t>(i)]));
    // Comparing sample by sample also catches a shift in time: at 1 kHz a delay of a single frame
    // would already differ by up to about 0.1.
    EXPECT_LT(worst, 2e-3);
}

TEST(AudioClipSamples, DownsamplingRemovesWhatTheMixerRateCannotCarry) {
    // 30 kHz is above 24 kHz, the highest the output can hold: it must not fold down to 18 kHz.
    const std::vector<float> high = resample(sine(30000, 96000, 9600), 1, 96000, 48000);
    ASSERT_EQ(high.size(), 4800u);
    float peak = 0;
    // Leaves out 100 frames at each end, where the sudden start and stop of the tone disturb the
    // filter's result.
    for (std::size_t i = 100; i < 4700; ++i) peak = std::max(peak, std::fabs(high[i]));
    EXPECT_LT(peak, 0.01f);
    // A tone well inside the band passes at its level, in stereo.
    std::vector<float> stereo;
    for (float s : sine(5000, 96000, 9600)) {
        stereo.push_back(s);
        // The right channel is the left one inverted, so a filter that blended the two would
        // cancel them towards 0 and miss the level checked below.
        stereo.push_back(-s);
    }
    const std::vector<float> low = resample(stereo, 2, 96000, 48000);
    float left = 0, right = 0;
    for (std::size_t i = 100; i < 4700; ++i) {
        left = std::max(left, low[2 * i]);
        // Negated again, so both peaks are measured as positive values against the same 0.8.
        right = std::max(right, -low[2 * i + 1]);
    }
    EXPECT_NEAR(left, 0.8f, 0.01f);
    EXPECT_NEAR(right, 0.8f, 0.01f);
}

}  // namespace
