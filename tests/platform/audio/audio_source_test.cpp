// Audio sources through real frames at 64 fps (750 output frames a frame, exact in binary): pause and
// resume on the same sample, one-shots, switched-off sources, removal, levels, and the mixed count
// against the simulated clock. The clips are ramps whose sample n is (n + 1) / 2^18, so every sample
// heard names the clip frame it came from.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/null_audio_output.h"
#include "support/headless.h"

namespace {

constexpr std::int64_t kRampFrames = 1 << 18;   // 5.46 s
constexpr double kStep = 1.0 / kRampFrames;
constexpr std::int64_t kPerFrame = 750;         // 48000 / 64

AudioClipPtr ramp(std::int64_t frames = kRampFrames, float scale = 1) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<float>(static_cast<double>(i + 1) * kStep) * scale;
    return AudioClip::fromSamples(std::move(s), 1, 48000, "ramp");
}

// The clip frame a heard sample came from (-1: silence).
std::int64_t clipFrame(float heard) { return heard == 0 ? -1 : std::llround(heard / kStep) - 1; }

// A scene with a speaker (its source on a child of "Stand", so the parent can be switched off) and a
// director that runs `at[n]` in its frame hook of scene frame n, as game code would.
struct AudioScene {
    TestEngine t;
    Ref<AudioSource> source;
    Ref<Object> stand;
    std::map<std::uint64_t, std::function<void(AudioSource&)>> at;

    explicit AudioScene(const AudioClipPtr& clip = ramp(), double fps = 64) : t(fps) {
        t.scene("Audio", [this, clip](Scene& s) {
            Probe& director = s.createObject("Director").add<Probe>();
            director.frame = [this](Probe&) {
                auto it = at.find(t.engine.sceneFrames());
                if (it != at.end() && source) it->second(*source.get());
            };
            Object& parent = s.createObject("Stand");
            stand = parent.ref();
            source = Ref<AudioSource>(&s.createObject("Speaker", &parent).add<AudioSource>(clip));
        });
    }
    void start() { t.start("Audio"); }
    NullAudioOutput& out() { return *t.engine.module<NullAudioOutput>(); }
    AudioSource& src() { return *source.get(); }
    std::int64_t heardFrame(std::int64_t outputFrame) { return clipFrame(out().heard(outputFrame, 0)); }
};

TEST(AudioSource, APausedSourceResumesOnTheSameSample) {
    AudioScene a;
    a.at[1] = [](AudioSource& s) { s.play(); };
    a.at[11] = [](AudioSource& s) { s.pause(); };
    a.at[16] = [](AudioSource& s) { s.unpause(); };
    a.start();
    a.t.frames(10);
    EXPECT_EQ(a.src().position(), 10 * kPerFrame);
    a.t.frames(5);   // 11 .. 15 paused
    EXPECT_EQ(a.src().position(), 10 * kPerFrame);
    EXPECT_TRUE(a.src().paused());
    EXPECT_FALSE(a.src().isPlaying());
    EXPECT_EQ(a.out().peak(10 * kPerFrame, 5 * kPerFrame), 0.0f);
    a.t.frames(1);
    EXPECT_EQ(a.src().position(), 11 * kPerFrame);

    // The frames heard: clip frames 0 .. 7499, silence, then 7500 on, with nothing skipped or repeated.
    EXPECT_EQ(a.heardFrame(0), 0);
    EXPECT_EQ(a.heardFrame(10 * kPerFrame - 1), 10 * kPerFrame - 1);
    EXPECT_EQ(a.heardFrame(10 * kPerFrame), -1);
    EXPECT_EQ(a.heardFrame(15 * kPerFrame - 1), -1);
    EXPECT_EQ(a.heardFrame(15 * kPerFrame), 10 * kPerFrame);
    EXPECT_EQ(a.heardFrame(16 * kPerFrame - 1), 11 * kPerFrame - 1);
}

TEST(AudioSource, PauseAndUnpauseCalledEveryFrameAreTheSameAsOnce) {
    // As the stage music does: pause every frame of a freeze, unpause every frame after it.
    AudioScene a;
    a.at[1] = [](AudioSource& s) {
        s.unpause();   // on a source that is not paused: nothing
        s.play();
    };
    for (std::uint64_t f = 6; f <= 9; ++f) a.at[f] = [](AudioSource& s) { s.pause(); s.pause(); };
    for (std::uint64_t f = 10; f <= 14; ++f) a.at[f] = [](AudioSource& s) { s.unpause(); };
    a.start();
    a.t.frames(14);
    EXPECT_EQ(a.src().position(), (14 - 4) * kPerFrame);
    EXPECT_TRUE(a.src().isPlaying());
    EXPECT_EQ(a.heardFrame(9 * kPerFrame), 5 * kPerFrame);
}

TEST(AudioSource, PausePositionsTrackTheUnfrozenFramesExactlyOverManyCycles) {
    // The song plays as a one-shot, as the stage music plays it; freezes pause it every frame.
    AudioScene a;
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> freezes = {{1, 1}, {5, 9}, {20, 20}, {33, 60}, {61, 62}};
    std::uint64_t frozen = 0;
    for (auto [from, to] : freezes) {
        for (std::uint64_t f = from; f <= to; ++f) a.at[f] = [](AudioSource& s) { s.pause(); };
        a.at[to + 1] = [](AudioSource& s) { s.unpause(); };
        frozen += to - from + 1;
    }
    a.at[1] = [](AudioSource& s) {   // started and frozen in its first frame
        s.playOneShot(s.clip());
        s.pause();
    };
    a.start();
    a.t.frames(100);
    ASSERT_EQ(a.src().oneShotPositions().size(), 1u);
    EXPECT_EQ(a.src().oneShotPositions()[0], static_cast<std::int64_t>(100 - frozen) * kPerFrame);
}

TEST(AudioSource, OneShotsOverlapAndPauseWithTheirSource) {
    AudioScene a(nullptr);   // no main clip: only one-shots sound
    const AudioClipPtr clip = ramp();
    a.at[1] = [clip](AudioSource& s) {
        s.playOneShot(clip);
        s.playOneShot(nullptr);   // nothing to play: ignored
    };
    a.at[3] = [clip](AudioSource& s) { s.playOneShot(clip, 0.5f); };
    a.at[5] = [](AudioSource& s) { s.pause(); };
    a.at[6] = [clip](AudioSource& s) { s.playOneShot(clip); };   // waits at its first sample
    a.at[8] = [](AudioSource& s) { s.unpause(); };
    a.start();

    a.t.frames(4);
    EXPECT_EQ(a.src().oneShotPositions(), (std::vector<std::int64_t>{4 * kPerFrame, 2 * kPerFrame}));
    const std::int64_t f = 3 * kPerFrame + 10;   // both sound here: the first at f, the second at f - 1500
    EXPECT_FLOAT_EQ(a.out().heard(f, 0), static_cast<float>((f + 1) * kStep + 0.5 * (f - 2 * kPerFrame + 1) * kStep));
    EXPECT_FLOAT_EQ(a.out().heard(f, 1), a.out().heard(f, 0));   // mono sounds on both sides

    a.t.frames(3);   // 5 .. 7 paused, the third one-shot held at 0
    EXPECT_EQ(a.src().oneShotPositions(), (std::vector<std::int64_t>{4 * kPerFrame, 2 * kPerFrame, 0}));
    EXPECT_EQ(a.out().peak(4 * kPerFrame, 3 * kPerFrame), 0.0f);
    EXPECT_FALSE(a.src().mainPlaying());

    a.t.frames(1);
    EXPECT_EQ(a.src().oneShotPositions(), (std::vector<std::int64_t>{5 * kPerFrame, 3 * kPerFrame, kPerFrame}));
    EXPECT_TRUE(a.src().isPlaying());
}

TEST(AudioSource, FinishedOneShotsLeaveAndTheMainClipStopsAtItsEnd) {
    const AudioClipPtr shortClip = ramp(1000);
    AudioScene a(shortClip);
    a.at[1] = [shortClip](AudioSource& s) {
        s.play();
        s.playOneShot(shortClip);
    };
    a.start();
    a.t.frames(1);
    EXPECT_EQ(a.src().position(), 750);
    a.t.frames(1);
    EXPECT_EQ(a.src().position(), 1000);
    EXPECT_FALSE(a.src().mainPlaying());
    EXPECT_FALSE(a.src().isPlaying());
    EXPECT_TRUE(a.src().oneShotPositions().empty());
    EXPECT_FLOAT_EQ(a.out().heard(999, 0), static_cast<float>(2 * 1000 * kStep));   // the main clip and the one-shot
    EXPECT_EQ(a.out().heard(1000, 0), 0.0f);
}

TEST(AudioSource, ALoopingClipStartsAgainInTheSameBufferWithoutAGap) {
    const AudioClipPtr shortClip = ramp(1000);   // ends inside the second frame's 750
    AudioScene a(shortClip);
    a.at[1] = [](AudioSource& s) {
        s.setLooping(true);
        s.play();
    };
    a.start();
    a.t.frames(4);   // 3000 frames: three times round
    EXPECT_TRUE(a.src().mainPlaying());
    EXPECT_EQ(a.src().position(), 0);
    for (const std::int64_t f : {0, 999, 1000, 1749, 2999})
        EXPECT_EQ(a.heardFrame(f), f % 1000) << "output frame " << f;
    a.src().setLooping(false);
    a.t.frames(2);   // this time round is the last
    EXPECT_FALSE(a.src().mainPlaying());
    EXPECT_EQ(a.heardFrame(3999), 999);
    EXPECT_EQ(a.heardFrame(4000), -1);
}

TEST(AudioSource, AnOutputThatKeepsNothingMovesEverySourceOnAsAHeardOneDoes) {
    // The game's headless runs keep nothing and sum nothing: loops, ends, one-shots and pauses must still
    // land on the very frames a mixed output gives them.
    const AudioClipPtr shortClip = ramp(1000), longClip = ramp();
    std::int64_t heardMixed = 0;
    AudioScene heard(shortClip), silent(shortClip);
    for (AudioScene* a : {&heard, &silent}) {
        a->at[1] = [](AudioSource& s) {
            s.setLooping(true);
            s.play();
        };
        a->at[2] = [shortClip](AudioSource& s) { s.playOneShot(shortClip); };
        a->at[3] = [longClip](AudioSource& s) { s.playOneShot(longClip, 0.5f); };
        a->at[5] = [](AudioSource& s) { s.pause(); };
        a->at[7] = [](AudioSource& s) { s.unpause(); };
        a->at[9] = [](AudioSource& s) { s.setLooping(false); };
        a->start();
    }
    silent.out().keep(0);
    for (int frame = 0; frame < 14; ++frame) {
        heard.t.frames(1);
        silent.t.frames(1);
        EXPECT_EQ(silent.src().position(), heard.src().position()) << frame;
        EXPECT_EQ(silent.src().mainPlaying(), heard.src().mainPlaying()) << frame;
        EXPECT_EQ(silent.src().oneShotPositions(), heard.src().oneShotPositions()) << frame;
        EXPECT_EQ(silent.out().mixedFrames(), heard.out().mixedFrames()) << frame;
        heardMixed = heard.out().mixedFrames();
    }
    EXPECT_FALSE(heard.src().mainPlaying());   // the loop ended once it was let go
    EXPECT_GT(heard.out().peak(heardMixed - kPerFrame, kPerFrame), 0.0f);   // the long one-shot sounds on
    EXPECT_EQ(silent.out().peak(0, heardMixed), 0.0f);   // nothing kept, nothing heard
}

TEST(AudioSource, PlayStartsOverAndEndsAPauseStopResets) {
    AudioScene a;
    a.at[1] = [](AudioSource& s) { s.play(); };
    a.at[3] = [](AudioSource& s) {
        s.pause();
        s.play();   // from the start, sounding
    };
    a.at[5] = [](AudioSource& s) { s.stop(); };
    a.start();
    a.t.frames(3);
    EXPECT_EQ(a.src().position(), kPerFrame);
    EXPECT_EQ(a.heardFrame(2 * kPerFrame), 0);
    a.t.frames(2);
    EXPECT_EQ(a.src().position(), 0);
    EXPECT_FALSE(a.src().isPlaying());
    EXPECT_EQ(a.out().peak(4 * kPerFrame, kPerFrame), 0.0f);
}

TEST(AudioSource, ASwitchedOffSourceIsSilentAndKeepsItsPlace) {
    AudioScene a;
    a.at[1] = [](AudioSource& s) { s.play(); };
    a.at[3] = [](AudioSource& s) { s.setEnabled(false); };
    a.at[5] = [](AudioSource& s) { s.setEnabled(true); };
    a.at[7] = [&a](AudioSource&) { a.stand->setActive(false); };   // the parent: the source's object is inactive
    a.at[8] = [](AudioSource& s) { EXPECT_FALSE(s.isPlaying()); };
    a.at[10] = [&a](AudioSource&) { a.stand->setActive(true); };
    a.start();
    a.t.frames(12);
    // On in frames 1, 2, 5, 6, 10, 11, 12.
    EXPECT_EQ(a.src().position(), 7 * kPerFrame);
    EXPECT_EQ(a.out().peak(2 * kPerFrame, 2 * kPerFrame), 0.0f);
    EXPECT_EQ(a.heardFrame(4 * kPerFrame), 2 * kPerFrame);
    EXPECT_EQ(a.out().peak(6 * kPerFrame, 3 * kPerFrame), 0.0f);
    EXPECT_EQ(a.heardFrame(9 * kPerFrame), 4 * kPerFrame);
    EXPECT_TRUE(a.src().isPlaying());
}

TEST(AudioSource, RemovedSourcesStopAndKeptOnesPlayOn) {
    TestEngine t(64);
    Ref<AudioSource> kept, dropped, removed;
    t.scene("A", [&](Scene& s) {
        Object& k = s.createObject("Music");
        k.keepAcrossLoads();
        kept = Ref<AudioSource>(&k.add<AudioSource>(ramp()));
        dropped = Ref<AudioSource>(&s.createObject("Hit").add<AudioSource>(ramp()));
        removed = Ref<AudioSource>(&s.createObject("Miss").add<AudioSource>(ramp()));
        Probe& p = s.createObject("Director").add<Probe>();
        p.start = [&](Probe&) {
            kept->play();
            dropped->play();
            removed->playOneShot(removed->clip());
        };
    });
    t.scene("B", [](Scene&) {});
    t.start("A");
    Mixer& mixer = *t.engine.module<Mixer>();
    t.frames(1);
    EXPECT_EQ(mixer.sourceCount(), 3);
    EXPECT_FLOAT_EQ(t.engine.module<NullAudioOutput>()->heard(0, 0), static_cast<float>(3 * kStep));
    t.engine.scene().remove(removed->object());
    t.frames(1);
    EXPECT_FALSE(removed);
    EXPECT_EQ(mixer.sourceCount(), 2);
    t.engine.loadScene("B");
    t.frames(1);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(mixer.sourceCount(), 1);
    t.frames(1);
    EXPECT_EQ(kept->position(), 4 * kPerFrame);
    EXPECT_FLOAT_EQ(t.engine.module<NullAudioOutput>()->heard(3 * kPerFrame, 0), static_cast<float>((3 * kPerFrame + 1) * kStep));
}

TEST(AudioSource, LevelsSidesAndTheLimit) {
    TestEngine t(64);
    Ref<AudioSource> stereo, quiet, loud;
    t.scene("S", [&](Scene& s) {
        stereo = Ref<AudioSource>(&s.createObject("Stereo").add<AudioSource>(
            AudioClip::fromSamples({0.25f, -0.5f, 0.25f, -0.5f}, 2, 48000, "lr")));
        quiet = Ref<AudioSource>(&s.createObject("Quiet").add<AudioSource>(AudioClip::fromSamples({0.5f, 0.5f, 0.5f}, 1, 48000), 0.5f));
        loud = Ref<AudioSource>(&s.createObject("Loud").add<AudioSource>(AudioClip::fromSamples(std::vector<float>(3, 0.9f), 1, 48000)));
        Probe& p = s.createObject("Director").add<Probe>();
        p.start = [&](Probe&) {
            stereo->play();
            quiet->play();
            quiet->playOneShot(quiet->clip(), 0.5f);
            loud->setVolume(0);   // silent, and still moving on
            loud->play();
        };
    });
    t.start("S");
    t.frames(1);
    const NullAudioOutput& out = *t.engine.module<NullAudioOutput>();
    EXPECT_FLOAT_EQ(out.heard(0, 0), 0.25f + 0.25f + 0.125f);
    EXPECT_FLOAT_EQ(out.heard(0, 1), -0.5f + 0.25f + 0.125f);
    EXPECT_FLOAT_EQ(out.heard(2, 0), 0.375f);   // the stereo clip has ended
    EXPECT_EQ(loud->position(), 3);
    loud->setVolume(7);   // clamped to 1
    EXPECT_EQ(loud->volume(), 1.0f);
    loud->play();
    loud->playOneShot(loud->clip());
    t.frames(1);
    EXPECT_EQ(out.heard(kPerFrame, 0), 1.0f);   // 1.8 limited
}

TEST(AudioSource, AGroupsVolumeScalesItsSourcesAndOnlyThose) {
    TestEngine t(64);
    Ref<AudioSource> music, effect;
    t.scene("S", [&](Scene& s) {
        music =
            Ref<AudioSource>(&s.createObject("Music").add<AudioSource>(AudioClip::fromSamples({0.5f, 0.5f}, 1, 48000)));
        effect =
            Ref<AudioSource>(&s.createObject("Effect").add<AudioSource>(AudioClip::fromSamples({0.25f}, 1, 48000)));
        Probe& p = s.createObject("Director").add<Probe>();
        p.start = [&](Probe&) {
            music->setGroup(AudioGroup::Music);
            music->play();
            effect->play();
            effect->playOneShot(effect->clip(), 1);
        };
    });
    Mixer& mixer = Mixer::install(t.engine);
    mixer.setGroupVolume(AudioGroup::Music, 0.5f);
    mixer.setGroupVolume(AudioGroup::Effects, 7);   // clamped to 1
    t.start("S");
    t.frames(1);
    const NullAudioOutput& out = *t.engine.module<NullAudioOutput>();
    EXPECT_FLOAT_EQ(out.heard(0, 0), 0.25f + 0.25f + 0.25f);   // music at half; the effect and its one-shot in full
    EXPECT_FLOAT_EQ(out.heard(1, 0), 0.25f);
    EXPECT_EQ(mixer.groupVolume(AudioGroup::Effects), 1.0f);
}

struct ClockCase {
    double fps;
    int frames;
};

TEST(AudioMixing, TheMixedCountIsTheSimulatedTimeExactly) {
    const ClockCase cases[] = {{64, 6400}, {60, 3601}, {144, 1441}, {7, 50}, {59.94, 3000}, {1000, 999}};
    for (const ClockCase& c : cases) {
        AudioScene a(ramp(1 << 22), c.fps);
        a.at[1] = [](AudioSource& s) { s.play(); };
        a.start();
        a.t.frames(c.frames);
        a.t.engine.runFrame(3);   // a long frame: three ticks of real time
        const std::int64_t ticks = c.frames + 3;
        const auto expected = static_cast<std::int64_t>(std::floor(static_cast<long double>(ticks) * 48000 / c.fps));
        EXPECT_EQ(a.out().mixedFrames(), expected) << c.fps;
        EXPECT_EQ(a.t.engine.module<Mixer>()->mixedFrames(), expected) << c.fps;
        EXPECT_EQ(a.src().position(), std::min<std::int64_t>(expected, 1 << 22)) << c.fps;
    }
    EXPECT_EQ(NullAudioOutput::framesAt(1, 64), 750);
    EXPECT_EQ(NullAudioOutput::framesAt(1, 7), 6857);
    EXPECT_EQ(NullAudioOutput::framesAt(7, 7), 48000);
}

TEST(AudioMixing, ADeviceThreadPullsWhileTheGamePausesAndNoSampleIsLostOrRepeated) {
    EngineConfig config;
    config.ticksPerSecond = 64;
    Engine engine(config);
    Mixer& mixer = Mixer::install(engine);   // no null output: the thread below is the device
    Ref<AudioSource> source;
    engine.registerScene("S", [&](Scene& s) {
        source = Ref<AudioSource>(&s.createObject("Song").add<AudioSource>(ramp(1 << 16)));
    });
    engine.start("S");
    source->play();

    std::atomic<bool> done{false};
    std::vector<std::int64_t> heard;
    heard.reserve(1 << 16);
    std::thread device([&] {
        std::vector<float> buffer(std::size_t{1024} * 2);
        while (!done.load()) {
            mixer.mix(buffer.data(), 1024);
            for (int i = 0; i < 1024; ++i)
                if (buffer[2 * static_cast<std::size_t>(i)] != 0) heard.push_back(clipFrame(buffer[2 * static_cast<std::size_t>(i)]));
            std::this_thread::yield();
        }
    });
    // The device thread may be slow to get scheduled on a busy machine: the game keeps pausing and
    // resuming until the whole clip has been heard, however long that takes (a generous bound only
    // guards against a hang).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int frame = 0; source->mainPlaying() && std::chrono::steady_clock::now() < giveUp; ++frame) {
        if (frame % 3 == 0) source->pause();
        if (frame % 3 == 2) source->unpause();
        engine.runFrame(1);
        std::this_thread::yield();
    }
    done = true;
    device.join();
    ASSERT_EQ(heard.size(), std::size_t{1} << 16);
    for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], static_cast<std::int64_t>(i)) << i;
}

}  // namespace
