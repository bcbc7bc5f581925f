// decoded_audio.h: what a decoder hands to the clip loader: interleaved float samples at the file's
// rate, or the reason the file cannot be played.
#pragma once
#include <string>
#include <vector>

struct DecodedAudio {
    std::vector<float> samples;   // interleaved, full scale -1 .. 1
    int channels = 0;             // 1 or 2 when decoded
    int sampleRate = 0;           // of the file
    std::string error;            // non-empty: nothing could be decoded (the samples are empty)
    std::string warning;          // non-empty: decoded, but only in part (a file cut short)

    bool ok() const { return error.empty(); }
};
