// The song stays in step with the stage music's clock however often the player pauses: at 64 frames a
// second a frame is exactly 750 samples and 1/64 s of the clock, so any drift shows to the sample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "song_rig.h"

using namespace menus_test;

namespace {

constexpr double kFps = 64;

struct Sync {
    std::int64_t position = -1;   // samples of the song played
    float clock = 0;              // BGM.timeElapsed
    std::int64_t offset() const { return position - std::llround(static_cast<double>(clock) * kAudioSampleRate); }
};

Sync syncOf(SongRig& r) {
    Sync s;
    s.clock = r.bgm().timeElapsed;
    const auto heard = r.bgm().audioSource->oneShotPositions();
    s.position = heard.empty() ? -1 : heard.front();
    return s;
}

// The spawn lines without their time and frame: the fixed step, the template and where it went.
std::vector<std::string> spawns(const Capture& cap) {
    std::vector<std::string> out;
    for (const auto& l : cap.events("spawn"))
        out.push_back(traceValue(l, "step") + " " + traceValue(l, "prefab") + " " + traceValue(l, "x") + " " +
                      traceValue(l, "y") + " " + traceValue(l, "z"));
    return out;
}

constexpr int kRunningFrames = 1000;

}  // namespace

TEST(MusicSync, TenPausesLeaveTheSongOnTheClockToTheSampleAndTheChartOnItsSteps) {
    Sync reference;
    std::vector<std::string> referenceSpawns;
    std::uint64_t referenceSteps = 0;
    {
        SongRig r({}, kFps);
        Capture cap;
        r.rig.start("NewAge1");
        r.rig.frames(kRunningFrames);
        reference = syncOf(r);
        referenceSpawns = spawns(cap);
        referenceSteps = r.engine().sceneSteps();
    }
    ASSERT_EQ(reference.clock, static_cast<float>(kRunningFrames / kFps));
    ASSERT_EQ(reference.offset(), 0);
    ASSERT_GT(referenceSpawns.size(), 20u);

    struct Cycle {
        int atClockFrame;   // running frames before the pause press
        int heldFrames;     // paused frames before the resume press
    };
    // The song's first frame, back-to-back pauses, and presses on odd frames and steps.
    const Cycle cycles[] = {{0, 5}, {1, 1}, {37, 64}, {100, 17}, {101, 3}, {250, 100}, {333, 2}, {500, 45},
                            {641, 9}, {777, 30}};
    SongRig r({}, kFps);
    Capture cap;
    r.rig.start("NewAge1");
    int running = 0;
    int done = 0;
    while (running < kRunningFrames) {
        if (done < 10 && running == cycles[done].atClockFrame) {
            const Sync before = syncOf(r);
            r.pause().OnPauseButtonClicked();
            r.rig.frames(cycles[done].heldFrames);
            r.pause().OnPauseButtonClicked();
            int countdown = 0;
            while (r.pause().Stop) {
                r.rig.frames(1);
                ++countdown;
            }
            EXPECT_EQ(countdown, 192) << "three real seconds at 64 frames a second";
            const Sync after = syncOf(r);
            EXPECT_EQ(after.clock, before.clock) << "cycle " << done;
            // Paused in the song's first frame, the song starts there and holds its first sample.
            EXPECT_EQ(after.position, before.position < 0 ? 0 : before.position)
                << "cycle " << done << ": the song held its sample";
            ++done;
            continue;   // the next cycle may start before another running frame
        }
        r.rig.frames(1);
        ++running;
        const Sync now = syncOf(r);
        ASSERT_EQ(now.clock, static_cast<float>(running / kFps)) << "running frame " << running;
        ASSERT_EQ(now.offset(), 0) << "running frame " << running;
    }
    EXPECT_EQ(done, 10);
    const Sync end = syncOf(r);
    EXPECT_EQ(end.position, reference.position);
    EXPECT_EQ(end.offset(), reference.offset());
    EXPECT_EQ(r.engine().sceneSteps(), referenceSteps);
    EXPECT_EQ(spawns(cap), referenceSpawns);
}
