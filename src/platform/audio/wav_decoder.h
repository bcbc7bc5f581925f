// wav_decoder.h: RIFF WAVE decoding: PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits,
// mono or stereo, plain or WAVE_FORMAT_EXTENSIBLE headers.
#pragma once
#include <cstddef>
#include <span>

#include "platform/audio/decoded_audio.h"

// True when the bytes start like a WAV file ("RIFF" .... "WAVE").
bool looksLikeWav(std::span<const unsigned char> bytes);

// Walks the chunks in any order (unknown ones skipped, odd sizes padded); a data chunk cut short
// decodes the whole frames that are there and says so in `warning`.
DecodedAudio decodeWav(std::span<const unsigned char> bytes);
