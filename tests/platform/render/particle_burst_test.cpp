// The particle burst through real frames: emission, fading, game time, and the removal of its object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/render/particle_burst.h"
#include "support/headless.h"

namespace {

// Plays a particle burst in a headless engine at 60 frames a second and checks its speeds, fading,
// repeatability and end. BurstScene builds a scene with one burst object, settings supplies the
// numbers, and each test steps frames and then reads the particles. The handles to the burst and
// its object test false once the object is gone, so they have to be checked before use after any
// frame that may remove it.
struct BurstScene {
    TestEngine t{60};
    Ref<ParticleBurst> burst;
    Ref<Object> object;

    explicit BurstScene(const ParticleBurstSettings& settings, Vector3 at = {1, 2, 55}) {
        // The scene function captures this and fills in the two handles, so a BurstScene has to
        // stay where it was built. It runs within start, and the handles are ready when the
        // constructor returns.
        t.scene("S", [this, settings, at](Scene& s) {
            Object& o = s.createObject("Burst");
            o.transform().setPosition(at);
            ParticleBurst& b = o.add<ParticleBurst>();
            b.settings = settings;
            burst = Ref<ParticleBurst>(&b);
            object = o.ref();
        });
        t.start("S");
    }
};

// Speeds lie between 2 and 4 and the starting alpha is 200, numbers the checks below rely on. The
// fixed default seed makes each run repeat.
ParticleBurstSettings settings(int count, float minLife, float maxLife, std::uint32_t seed = 7) {
    ParticleBurstSettings s;
    s.count = count;
    s.minSpeed = 2;
    s.maxSpeed = 4;
    s.minLifetime = minLife;
    s.maxLifetime = maxLife;
    s.color = Color32{255, 200, 0, 200};
    s.seed = seed;
    return s;
}

}  // namespace

TEST(ParticleBurst, EmitsAtOnceFromItsPositionAndFadesOut) {
    BurstScene s(settings(16, 1, 1));
    s.t.frames(1);
    ASSERT_TRUE(s.burst);
    ASSERT_EQ(s.burst->particles().size(), 16u);
    const float age = 1.0f / 60;
    for (const Particle& p : s.burst->particles()) {
        EXPECT_FLOAT_EQ(p.age, age);
        // Distance from the emitter divided by age gives the speed back. Near z = 55 floats lie
        // about 4e-6 apart, and dividing by 1/60 s magnifies that to about 2e-4, hence the
        // tolerance of 1e-3.
        const float speed = glm::length(p.position - Vector3(1, 2, 55)) / age;
        EXPECT_GE(speed, 2 - 1e-3f);
        EXPECT_LE(speed, 4 + 1e-3f);
        EXPECT_EQ(p.color.r, 255);
        EXPECT_EQ(p.color.a, 197);   // 200 x (1 - 1/60), rounded
    }
    // 31 frames have now run, so 29/60 of the one-second life is left.
    s.t.frames(30);
    for (const Particle& p : s.burst->particles()) EXPECT_EQ(p.color.a, 97);   // 200 x 29/60
}

TEST(ParticleBurst, TheSameSeedGivesTheSameBurst) {
    BurstScene a(settings(8, 1, 1, 42)), b(settings(8, 1, 1, 42)), c(settings(8, 1, 1, 43));
    a.t.frames(5);
    b.t.frames(5);
    c.t.frames(5);
    ASSERT_EQ(a.burst->particles().size(), 8u);
    int same = 0, differ = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        same += a.burst->particles()[i].position == b.burst->particles()[i].position;
        differ += a.burst->particles()[i].position != c.burst->particles()[i].position;
    }
    EXPECT_EQ(same, 8);
    // Another seed has to move every particle, not just some of them.
    EXPECT_EQ(differ, 8);
}

TEST(ParticleBurst, RemovesItsObjectInTheFrameItsLastParticleDies) {
    BurstScene s(settings(20, 0.2f, 0.5f));
    std::size_t live = 99;
    int frame = 0;
    std::vector<std::size_t> counts;
    while (s.object && frame < 120) {
        // The count is taken before the frame runs, so after the loop live tells how many
        // particles there were just before the object went. The limit of 120 frames ends the loop
        // if it is never removed.
        live = s.burst->particles().size();
        counts.push_back(live);
        s.t.frames(1);
        ++frame;
    }
    EXPECT_FALSE(s.object);
    EXPECT_GT(live, 0u);             // alive, with particles, right up to the frame it went
    EXPECT_LE(frame, 31);            // no particle outlives 0.5 s (30 frames)
    EXPECT_GE(frame, 13);            // none dies before 0.2 s (12 frames)
    EXPECT_GT(counts[frame / 2], 0u);
    // The first entry was taken before any frame had run, so it is skipped. From there on the
    // counts may only fall or stay equal.
    EXPECT_TRUE(std::is_sorted(counts.begin() + 1, counts.end(), std::greater<>()));   // the dead stay dead
}

TEST(ParticleBurst, StandsStillWhileTheTimeScaleIsZero) {
    BurstScene s(settings(10, 0.5f, 0.5f));
    s.t.frames(6);
    s.t.engine.setTimeScale(0);
    s.t.frames(1);   // the scale applies from the frame after it was set
    const std::vector<Particle> frozen = s.burst->particles();
    ASSERT_EQ(frozen.size(), 10u);
    // 600 frames are 10 seconds against a life of 0.5 s, so particles that aged by anything but
    // scaled time would be long dead.
    s.t.frames(600);
    ASSERT_TRUE(s.object);
    ASSERT_EQ(s.burst->particles().size(), frozen.size());
    for (std::size_t i = 0; i < frozen.size(); ++i) {
        EXPECT_EQ(s.burst->particles()[i].position, frozen[i].position);
        EXPECT_EQ(s.burst->particles()[i].age, frozen[i].age);
        EXPECT_EQ(s.burst->particles()[i].color, frozen[i].color);
    }
    s.t.engine.setTimeScale(1);
    // About 7 of the 30 frames of life were used before the stop, so the rest fits well within 60.
    EXPECT_GT(s.t.framesUntil([&] { return !s.object; }, 60), 0);
}

TEST(ParticleBurst, AnEmptyBurstRemovesItsObjectAtOnce) {
    // With no particles there is no last one to die, yet the object must still go.
    BurstScene s(settings(0, 1, 1));
    s.t.frames(1);
    EXPECT_FALSE(s.object);
}
