// wav_decoder.h: RIFF WAVE decoding: PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits,
// mono or stereo, plain or WAVE_FORMAT_EXTENSIBLE headers.
#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "platform/audio/decoded_audio.h"

// True when the bytes start like a WAV file ("RIFF" .... "WAVE").
bool looksLikeWav(std::span<const unsigned char> bytes);

// Walks the chunks in any order (unknown ones skipped, odd sizes padded); a data chunk cut short
// decodes the whole frames that are there and says so in `warning`.
DecodedAudio decodeWav(std::span<const unsigned char> bytes);

// Where a WAV file's samples are and how they are stored, read from its first bytes alone (music
// is streamed from the file from there on).
struct WavLayout {
    std::string error;   // non-empty: the file cannot be played
    std::string warning;   // non-empty: playable, but cut short
    bool needsMore = false;   // the chunks before the samples reach past the bytes given
    std::size_t dataOffset = 0;   // of the first sample, from the start of the file
    std::size_t frames = 0;
    int channels = 0;
    int sampleRate = 0;
    int bytesPerSample = 0;   // of a sample's container
    bool isFloat = false;
};

// The layout of a file of `total` bytes whose first bytes are `head` (all of them, or a prefix).
WavLayout parseWav(std::span<const unsigned char> head, std::size_t total);
// `count` samples (not frames) from `data` into `out`, at full scale -1 .. 1, exactly as decodeWav does.
void convertWavSamples(const WavLayout& layout, const unsigned char* data, std::size_t count, float* out);
