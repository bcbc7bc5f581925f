/*
 * Decodes a whole Ogg Vorbis stream from memory into interleaved float samples and turns the
 * decoder's error codes into readable text. Input that cannot be opened, or that yields no
 * samples, comes back with an error; a stream that breaks after some audio keeps that audio and
 * carries a warning instead.
 */
#include "platform/audio/vorbis_decoder.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/audio/stb_vorbis_config.h"

namespace {

// The phrases start in lower case and have no full stop, because decodeVorbis may append "; only
// the first ... s play" to them.
std::string describe(int error) {
    switch (error) {
        case VORBIS_outofmem: return "there is not enough memory to decode it";
        case VORBIS_feature_not_supported: return "it uses floor type 0, which the decoder does not support";
        case VORBIS_too_many_channels: return "it has more than 2 channels; only mono and stereo can be played";
        case VORBIS_unexpected_eof: return "the file is cut short";
        case VORBIS_invalid_setup: return "its Vorbis setup header is invalid";
        case VORBIS_invalid_stream: return "its Vorbis stream is invalid";
        case VORBIS_missing_capture_pattern:
        case VORBIS_invalid_stream_structure_version:
        case VORBIS_continued_packet_flag_invalid:
        case VORBIS_incorrect_stream_serial_number:
        case VORBIS_invalid_first_page:
        case VORBIS_cant_find_last_page: return "its Ogg pages are damaged (error " + std::to_string(error) + ")";
        case VORBIS_bad_packet_type: return "it is an Ogg file without a Vorbis stream (Opus or FLAC?)";
        case VORBIS_ogg_skeleton_not_supported: return "it holds an Ogg skeleton stream, which is not supported";
        default: return "the decoder reports error " + std::to_string(error);
    }
}

}  // namespace

bool looksLikeOgg(std::span<const unsigned char> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

DecodedAudio decodeVorbis(std::span<const unsigned char> bytes) {
    DecodedAudio out;
    if (!looksLikeOgg(bytes)) {
        out.error = "it is not an Ogg file (no OggS page)";
        return out;
    }
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        out.error = "it is larger than 2 GiB";
        return out;
    }
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) {
        out.error = describe(error);
        return out;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(v);
        out.error = "it has " + std::to_string(info.channels) + " channels; only mono and stereo can be played";
        return out;
    }
    out.channels = info.channels;
    out.sampleRate = static_cast<int>(info.sample_rate);
    // The length comes from the last page; a file cut short has none, which is an error of the
    // lookup, not of the stream, so it is cleared before decoding.
    const unsigned int expected = stb_vorbis_stream_length_in_samples(v);
    // stb_vorbis_get_error resets the code as it returns it, so the call alone does the clearing
    // and its result is not needed.
    stb_vorbis_get_error(v);
    // Reserving only saves regrowth while the chunks are appended. The upper bound stops a damaged
    // length from asking for a huge block up front; such a stream still decodes, growing as it
    // goes.
    if (expected > 0 && expected < (1u << 30)) out.samples.reserve(static_cast<std::size_t>(expected) * info.channels);

    float chunk[4096];
    // 4096 floats hold 4096 mono or 2048 stereo frames. The decoder is given the buffer size in
    // floats but returns frames per channel, hence the factor of info.channels in both directions.
    const int framesPerChunk = static_cast<int>(sizeof chunk / sizeof chunk[0]) / info.channels;
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk, framesPerChunk * info.channels);
        if (got <= 0) break;
        out.samples.insert(out.samples.end(), chunk, chunk + static_cast<std::size_t>(got) * info.channels);
    }
    // The error has to be read before the close, which frees the decoder.
    const int streamError = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    std::string problem;
    // A real stream error takes precedence over the missing last page, since only one problem is
    // reported.
    if (streamError != VORBIS__no_error && streamError != VORBIS_need_more_data) problem = describe(streamError);
    else if (expected == 0) problem = "the file is cut short (its last page is missing)";
    if (!problem.empty()) {
        if (out.samples.empty()) {
            out.error = problem;
        } else {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.2f",
                          static_cast<double>(out.samples.size()) / out.channels / out.sampleRate);
            // For example, 132300 floats of stereo at 44100 Hz give 132300 / 2 / 44100, shown as
            // 1.50.
            out.warning = problem + "; only the first " + seconds + " s play";
        }
    }
    if (out.samples.empty() && out.error.empty()) out.error = "its Vorbis stream holds no samples";
    if (!out.error.empty()) out.samples.clear();
    return out;
}
