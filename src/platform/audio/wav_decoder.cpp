#include "platform/audio/wav_decoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// A data size writers use when they stream and never come back to fill in the header.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu;

std::uint16_t read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool idIs(const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

std::string hex16(std::uint16_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
    return s;
}

const char* formatName(std::uint16_t code) {
    switch (code) {
        case 0x0002: return " (Microsoft ADPCM)";
        case 0x0006: return " (A-law)";
        case 0x0007: return " (mu-law)";
        case 0x0011: return " (IMA ADPCM)";
        case 0x0055: return " (MP3)";
        default: return "";
    }
}

DecodedAudio failure(std::string why) {
    DecodedAudio d;
    d.error = std::move(why);
    return d;
}

struct Format {
    std::uint16_t code = 0;   // PCM or float once the extensible header is unwrapped
    int channels = 0;
    std::uint32_t sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// The sub-format GUID of WAVE_FORMAT_EXTENSIBLE: the format code, then this fixed tail.
constexpr unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::optional<std::string> readFormat(const unsigned char* p, std::size_t size, Format& f) {
    if (size < 16) return "its fmt chunk is " + std::to_string(size) + " bytes long, too short for a format";
    f.code = read16(p);
    f.channels = read16(p + 2);
    f.sampleRate = read32(p + 4);
    f.blockAlign = read16(p + 12);
    f.bits = read16(p + 14);
    if (f.code == kFormatExtensible) {
        if (size < 40) return "its extensible fmt chunk is " + std::to_string(size) + " bytes long, too short";
        const unsigned char* guid = p + 24;
        if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0)
            return std::string("its extensible format names a sub-format this game cannot decode");
        f.code = read16(guid);
    }
    return std::nullopt;
}

// One sample of `bytes` bytes, little-endian, at full scale -1 .. 1.
float pcmSample(const unsigned char* p, int bytes) {
    switch (bytes) {
        case 1: return static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f;
        case 2: return static_cast<float>(static_cast<std::int16_t>(read16(p))) / 32768.0f;
        case 3: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v / 8388608.0);
        }
        default: return static_cast<float>(static_cast<std::int32_t>(read32(p)) / 2147483648.0);
    }
}

float floatSample(const unsigned char* p, int bytes) {
    double v = 0;
    if (bytes == 4) {
        const std::uint32_t bits = read32(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        v = f;
    } else {
        const std::uint64_t bits = read32(p) | (static_cast<std::uint64_t>(read32(p + 4)) << 32);
        std::memcpy(&v, &bits, sizeof v);
    }
    // A NaN or infinity would poison every sound mixed with it; out-of-range values are legal in
    // float files and are left for the mixer's limit.
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

}  // namespace

bool looksLikeWav(std::span<const unsigned char> bytes) {
    return bytes.size() >= 12 && idIs(bytes.data(), "RIFF") && idIs(bytes.data() + 8, "WAVE");
}

DecodedAudio decodeWav(std::span<const unsigned char> bytes) {
    if (!looksLikeWav(bytes)) return failure("it is not a WAV file (no RIFF/WAVE header)");
    const unsigned char* base = bytes.data();
    const std::size_t total = bytes.size();

    // The RIFF size is ignored: writers often get it wrong, and the chunks say all that is needed.
    std::optional<Format> format;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t dataDeclared = 0;
    bool dataCut = false;
    std::size_t at = 12;
    while (at + 8 <= total) {
        const unsigned char* chunk = base + at;
        const std::uint32_t declared = read32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t room = total - body;
        if (idIs(chunk, "fmt ")) {
            if (format) {
                // A second format would make the data mean two things; the first one stands.
            } else if (declared > room) {
                return failure("its fmt chunk is cut short (the file ends inside it)");
            } else {
                Format f;
                if (auto problem = readFormat(base + body, declared, f)) return failure(*problem);
                format = f;
            }
        } else if (idIs(chunk, "data") && !data) {
            data = base + body;
            dataDeclared = declared;
            if (declared == kUnknownSize) {
                dataSize = room;   // streamed: the data runs to the end of the file
                break;
            }
            dataSize = declared <= room ? declared : room;
            dataCut = declared > room;
            if (dataCut) break;
        }
        if (declared > room) break;   // a cut-off chunk after the data: nothing more to read
        at = body + declared + (declared & 1u);
    }

    if (!format) return failure("it has no fmt chunk, so its samples cannot be read");
    if (!data) return failure("it has no data chunk (no samples)");

    const Format& f = *format;
    if (f.code != kFormatPcm && f.code != kFormatFloat)
        return failure("its samples use format " + hex16(f.code) + formatName(f.code) +
                       "; only PCM and IEEE float WAV files can be played");
    if (f.channels != 1 && f.channels != 2)
        return failure("it has " + std::to_string(f.channels) + " channels; only mono and stereo can be played");
    if (f.sampleRate < 1000 || f.sampleRate > 768000)
        return failure("its sample rate " + std::to_string(f.sampleRate) + " Hz is not a usable rate");

    int bytesPerSample = (f.bits + 7) / 8;
    if (f.code == kFormatPcm && (f.bits < 1 || bytesPerSample > 4))
        return failure("it has " + std::to_string(f.bits) + "-bit PCM samples; 8, 16, 24 and 32 bits can be played");
    if (f.code == kFormatFloat && f.bits != 32 && f.bits != 64)
        return failure("it has " + std::to_string(f.bits) + "-bit float samples; 32 and 64 bits can be played");
    // Samples sit left-justified in their container, so a wider container (declared through the block
    // size, e.g. 24 bits in 4 bytes) reads correctly as an integer of the container's width.
    if (f.code == kFormatPcm && f.bits > 8 && f.blockAlign > 0 && f.blockAlign % f.channels == 0) {
        const int container = f.blockAlign / f.channels;
        if (container > bytesPerSample && container <= 4) bytesPerSample = container;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(bytesPerSample) * static_cast<std::size_t>(f.channels);
    const std::size_t frames = dataSize / frameBytes;

    DecodedAudio out;
    out.channels = f.channels;
    out.sampleRate = static_cast<int>(f.sampleRate);
    out.samples.resize(frames * static_cast<std::size_t>(f.channels));
    const std::size_t count = out.samples.size();
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * static_cast<std::size_t>(bytesPerSample);
        out.samples[i] = f.code == kFormatFloat ? floatSample(p, bytesPerSample) : pcmSample(p, bytesPerSample);
    }
    if (dataCut)
        out.warning = "the file is cut short (" + std::to_string(dataSize) + " of " + std::to_string(dataDeclared) +
                      " data bytes are there); only the " + std::to_string(frames) + " whole frames play";
    return out;
}
