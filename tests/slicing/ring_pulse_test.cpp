// A ring's pulse on its cube's accent: when it peaks, how it falls, and the player's offset.
#include "slicing/ring_pulse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "judgement/player_offset.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"
#include "platform/store/prefs_store.h"
#include "scenes/play_field.h"
#include "songs/song_table.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

TEST(RingPulse, TheFlamesRingPeaksOnTheAccentAndIsAtRestOtherwise) {
    TestEngine t(50);
    Ref<Object> flame;
    t.scene("S", [&](Scene& s) { flame = s.spawn(PlayField::flame(), Vector3(0, 15, 55), identityRotation()); });
    t.start("S");
    RingPulse* pulse = flame->get<RingPulse>();
    ASSERT_NE(pulse, nullptr);
    const float accent = kCubeTravelSeconds - kAccentLeadSeconds;   // 2.85 s after the launch
    EXPECT_FLOAT_EQ(pulse->accentSeconds, accent);
    const struct {
        float seconds, strength;
    } cases[] = {{0, 0},
                 {accent - 0.1f, 0},
                 {accent - 0.015f, 0.5f},
                 {accent, 1},
                 {accent + 0.11f, 0.25f},
                 {accent + 0.22f, 0},
                 {accent + 0.5f, 0}};
    for (const auto& c : cases) EXPECT_NEAR(pulse->strengthAt(c.seconds), c.strength, 1e-4f) << c.seconds;

    // Drawn: bigger and whiter on the accent than at rest, and back to rest afterwards (a shorter fall
    // here: the flame itself is gone 3 s after its launch, a little before the full fall ends).
    pulse->fallSeconds = 0.1f;
    const Vector3 rest = flame->transform().localScale();
    const std::uint8_t restRed = flame->get<Renderer>()->material()->color.r;
    t.framesUntil([&] { return pulse->age() >= accent - 1e-4f; });
    EXPECT_GT(flame->transform().localScale().x, rest.x * 1.2f);
    EXPECT_GT(flame->get<Renderer>()->material()->color.r, restRed);
    t.framesUntil([&] { return pulse->age() >= accent + 0.12f; });
    ASSERT_TRUE(flame);
    EXPECT_FLOAT_EQ(flame->transform().localScale().x, rest.x);
    EXPECT_EQ(flame->get<Renderer>()->material()->color.r, restRed);
}

TEST(RingPulse, ACalibratedOffsetMovesThePulseWithTheMusic) {
    TestEngine t(50);
    const auto file = test_support::scratchDir("files") / "cleave_ring_pulse_prefs.sqlite3";
    std::filesystem::remove(file);
    t.engine.setPrefs(PrefsStore::open(file));
    ASSERT_TRUE(storePlayerOffset(t.engine.prefs(), 0.06f));
    Ref<Object> flame;
    t.scene("S", [&](Scene& s) { flame = s.spawn(PlayField::flame(), Vector3(0, 15, 55), identityRotation()); });
    t.start("S");
    const float accent = kCubeTravelSeconds - kAccentLeadSeconds;
    EXPECT_NEAR(flame->get<RingPulse>()->strengthAt(accent - 0.06f), 1, 1e-4f);
    EXPECT_NEAR(flame->get<RingPulse>()->strengthAt(accent), 0.53f, 0.01f);   // 0.06 s into the fall
}

// The ring's mesh leaves out only its picture's clear middle: a filtered sample anywhere in the hole would
// meet clear texels alone, so leaving it out changes no pixel.
TEST(RingPulse, TheFlamesMeshLeavesOutOnlyWhatItsPictureLeavesClear) {
    TestEngine t(50);
    Ref<Object> flame;
    t.scene("S", [&](Scene& s) { flame = s.spawn(PlayField::flame(), Vector3(0, 15, 55), identityRotation()); });
    t.start("S");
    const Mesh* mesh = flame->get<MeshHolder>()->mesh().get();
    const Picture* ring = flame->get<Renderer>()->material()->texture.get();
    ASSERT_TRUE(mesh && ring);
    ASSERT_EQ(mesh->vertices().size(), 8u) << "a ring with a hole";
    const float from = mesh->uvs()[4].x, to = mesh->uvs()[6].x;   // the hole's corners (from, from), (to, to)
    ASSERT_LT(from, to);
    EXPECT_GT((to - from) * (to - from), 0.1f) << "the clear middle is more than a tenth of the picture";
    // Linear filtering at u reads texels floor(u * size - 0.5) and the one after.
    const int size = ring->width();
    const int first = static_cast<int>(std::floor(from * static_cast<float>(size) - 0.5f));
    const int last = static_cast<int>(std::floor(to * static_cast<float>(size) - 0.5f)) + 1;
    for (int y = first; y <= last; ++y)
        for (int x = first; x <= last; ++x) ASSERT_EQ(ring->pixel(x, y).a, 0) << x << ", " << y;
}
