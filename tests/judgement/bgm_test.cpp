// The stage music: its start, pause and resume, the judgement display and the stage's end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "song_fixture.h"

using namespace judgement_test;

namespace {

// The frame= of the first trace line with this event and key value (-1: none).
long frameOf(const Capture& cap, const std::string& event, const std::string& key, const std::string& value) {
    // An empty key accepts the first line of the event, whatever it holds.
    for (const auto& l : cap.events(event))
        if (key.empty() || traceValue(l, key) == value) return std::atol(traceValue(l, "frame").c_str());
    return -1;
}

// One run of the song scene at 64 frames per second. The capture is declared before the engine, so
// it is built first and outlives it. The settings are reset first, so nothing set by an earlier
// test carries over.
struct Song {
    Capture cap;
    TestEngine t{64};
    explicit Song(float clipSeconds, float delay, bool missing = false) {
        settings() = SongSettings{};
        settings().clipSeconds = clipSeconds;
        settings().musicDelay = delay;
        settings().missingClip = missing;
        t.scene("NewAge1", buildSong);
        t.scene("Result", [](Scene&) {});
        t.start("NewAge1");
    }
    // Frames until "Result" is built; returns the frame of "NewAge1" whose end built it.
    long untilResult(int limit = 5000) {
        // The limit keeps a song that never ends from hanging the test; the search below then
        // gives -1.
        for (int i = 0; i < limit && t.engine.sceneName() != "Result"; ++i) t.frames(1);
        for (const auto& l : cap.events("unload"))
            if (traceValue(l, "name") == "NewAge1") return std::atol(traceValue(l, "frame").c_str());
        return -1;
    }
    // Only for use while "NewAge1" runs: "Result" is built empty and has no "Music" object.
    BGM* bgm() { return t.engine.scene().find("Music")->get<BGM>(); }
};

}  // namespace

TEST(StageMusic, StartsAtItsDelayJudgesThreeSecondsBeforeTheEndAndEndsAfterTheClip) {
    Song s(6, 1);
    // 6.0 s is frame 384 and the end needs time past it, hence 385. The delay is not added: a 6 s
    // clip started at 1 s still ends the stage at 6 s.
    EXPECT_EQ(s.untilResult(), 385);   // the first frame past 6.0 s
    EXPECT_EQ(frameOf(s.cap, "music", "what", "start"), 64);    // timeElapsed reaches 1.0
    // 6 - 3 = 3.0 s is frame 192, so 193 is the first past it. The start, by contrast, already
    // fires on reaching its time, at frame 64.
    EXPECT_EQ(frameOf(s.cap, "music", "what", "judge"), 193);   // the first frame past 3.0 s
    EXPECT_EQ(s.cap.events("music").size(), 2u);                 // nothing traced every frame
    EXPECT_EQ(s.cap.events("scene").size(), 2u);
}

TEST(StageMusic, ADelayOfZeroStartsInTheFirstFrame) {
    Song s(6, 0);
    s.t.frames(1);
    EXPECT_EQ(frameOf(s.cap, "music", "what", "start"), 1);
    EXPECT_TRUE(s.bgm()->music);
}

TEST(StageMusic, APauseBeforeTheDelayStartsAndPausesNothing) {
    Song s(6, 1);
    s.t.frames(10);
    s.t.engine.setTimeScale(0);
    s.t.frames(40);
    EXPECT_FALSE(s.bgm()->music);
    EXPECT_TRUE(s.cap.events("music").empty());
    s.t.engine.setTimeScale(1);
    // Frame numbers run on while the time scale is 0, so the 40 frozen frames shift the start and
    // the end alike.
    EXPECT_EQ(s.untilResult(), 385 + 40);
    EXPECT_EQ(frameOf(s.cap, "music", "what", "start"), 64 + 40);
    EXPECT_EQ(frameOf(s.cap, "music", "what", "pause"), -1);
}

TEST(StageMusic, APauseDuringTheSongMovesTheJudgementAndTheEndByTheFrozenTime) {
    Song s(6, 1);
    // Frame 100 lies between the start at 64 and the judgement at 193, so the pause meets playing
    // music. Frames 101 to 150 are frozen.
    s.t.frames(100);
    s.t.engine.setTimeScale(0);
    s.t.frames(50);
    s.t.engine.setTimeScale(1);
    EXPECT_EQ(s.untilResult(), 385 + 50);
    EXPECT_EQ(frameOf(s.cap, "music", "what", "pause"), 101);    // the first frame at 0
    EXPECT_EQ(frameOf(s.cap, "music", "what", "resume"), 151);   // the first frame after
    EXPECT_EQ(frameOf(s.cap, "music", "what", "judge"), 193 + 50);
}

TEST(StageMusic, AfterPauseCyclesTheHeardPositionMatchesTheClock) {
    Song s(20, 1);
    // Pairs of running and frozen frames. The first 70 pass the start at frame 64, so every freeze
    // hits playing music. The lengths vary down to a single frame, and the 20 s clip outlasts all
    // 334 frames, about 5.2 s.
    const int cycles[][2] = {{70, 13}, {5, 40}, {1, 1}, {33, 64}, {2, 7}, {90, 3}};
    for (const auto& c : cycles) {
        s.t.frames(c[0]);
        s.t.engine.setTimeScale(0);
        s.t.frames(c[1]);
        s.t.engine.setTimeScale(1);
    }
    s.t.frames(5);
    BGM* bgm = s.bgm();
    const auto heard = bgm->audioSource->oneShotPositions();
    // A single position shows that resuming continues the same sound and does not start a second
    // one.
    ASSERT_EQ(heard.size(), 1u);
    const double expected = (static_cast<double>(bgm->timeElapsed) - bgm->timeOut) * kAudioSampleRate;
    // The tolerance is one frame of samples plus one. An error of a whole frame in each of the six
    // cycles would add up well beyond it.
    EXPECT_NEAR(static_cast<double>(heard[0]), expected, kAudioSampleRate / 64.0 + 1);
}

TEST(StageMusic, AMissingSongEndsTheStageInTheFirstFrameWithGameTime) {
    Song s(6, 1, /*missing=*/true);
    EXPECT_EQ(s.untilResult(), 1);
    EXPECT_EQ(frameOf(s.cap, "music", "what", "start"), -1);
    int audioLines = 0;
    for (const auto& l : s.cap.log())
        if (l.rfind("audio:", 0) == 0 && l.find("there_is_no_such_song.wav") != std::string::npos) ++audioLines;
    // The failed load is logged once.
    EXPECT_EQ(audioLines, 1);
}
