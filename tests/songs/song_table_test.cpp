// The song table against the clips the build makes from it.
#include "songs/song_table.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/song_preview.h"
#include "platform/audio/audio_clip.h"

namespace {

double meanSquare(const AudioClip& clip, std::int64_t first, std::int64_t count) {
    const std::span<const float> s = clip.samples();
    double sum = 0;
    const auto from = static_cast<std::size_t>(first * clip.channels());
    const auto to = static_cast<std::size_t>((first + count) * clip.channels());
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return sum / static_cast<double>(to - from);
}

}   // namespace

// A preview is a whole loop inside its clip, on a stretch clearly louder than the clip as a whole
// (the band's drop, not the count-in or a break).
TEST(SongTable, EachSongsPreviewIsAWholeLoudStretchOfItsClip) {
    for (const SongScene& song : songScenes()) {
        const AudioClipPtr clip = AudioClip::load(std::string(song.music), CLEAVE_TEST_ASSETS);
        ASSERT_FALSE(clip->isEmpty()) << song.scene;
        EXPECT_GT(song.previewStart, 0) << song.scene;
        EXPECT_LE(song.previewStart + SongPreview::kSeconds, clip->length()) << song.scene;
        const auto first = static_cast<std::int64_t>(song.previewStart * kAudioSampleRate);
        const auto count = static_cast<std::int64_t>(SongPreview::kSeconds * kAudioSampleRate);
        EXPECT_GT(meanSquare(*clip, first, count), 1.3 * meanSquare(*clip, 0, clip->frames())) << song.scene;
    }
}
