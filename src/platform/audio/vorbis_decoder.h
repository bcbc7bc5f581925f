// vorbis_decoder.h: Ogg Vorbis decoding (stb_vorbis, from Debian's libstb-dev), mono or stereo.
#pragma once
#include <span>

#include "platform/audio/decoded_audio.h"

bool looksLikeOgg(std::span<const unsigned char> bytes);   // starts with an Ogg page ("OggS")

// Decodes the whole stream; a stream that breaks part-way keeps what came before and says so in
// `warning`.
DecodedAudio decodeVorbis(std::span<const unsigned char> bytes);
