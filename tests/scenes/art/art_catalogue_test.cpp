// The game's generated pictures: every one present at its size, the same bytes on every run, made once
// and shared, and the parts that scenes and players rely on where they should be: titles on the
// covers, a free area for the reward button, the gauge's window and clear line, round corners.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/art/art_cache.h"
#include "scenes/art/art_catalogue.h"
#include "scenes/art/badge_art.h"
#include "scenes/art/button_art.h"
#include "scenes/art/gauge_art.h"
#include "scenes/art/judgement_art.h"
#include "scenes/art/lock_art.h"
#include "scenes/art/panel_art.h"
#include "scenes/art/song_art.h"
#include "scenes/art/ui_style.h"

namespace {

using namespace Art;

// Paints the game's pictures through the catalogue and the art functions, then inspects sizes,
// pixels and pointer identity. Equal pointers show that a picture is shared, while equal bytes
// show that two paintings look the same, and the tests choose between the two on purpose. Pixel
// checks mostly count or sample areas against loose thresholds, so small changes of drawing pass
// but a missing part does not. Picture rows count from the bottom, so topDown flips them: row 0 of
// a picture 512 high reads row 511.
Color32 topDown(const Picture& p, int x, int y) { return p.pixel(x, p.height() - 1 - y); }
// Weighted mean on a 0 to 255 scale, rounded down: (200, 100, 50) gives 1250 / 10 = 125. Alpha
// plays no part, so a clear pixel still counts by its colour.
int brightness(Color32 c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }
// Returns a copy, so the bytes outlive the picture when the cache is cleared.
std::vector<std::uint8_t> bytesOf(const Picture& p) { return {p.pixels().begin(), p.pixels().end()}; }

struct SizeRule {
    const char* prefix;   // first matching rule wins
    int width, height;
};

TEST(ArtPictures, EveryPictureIsPresentAtItsSize) {
    // Order matters where prefixes overlap: "button_reward" must stand before "button_", and
    // "gauge_fill" before "gauge_", or the general size would be applied to them.
    const SizeRule rules[] = {
        {"song_art_", UiStyle::kSongArtPixels, UiStyle::kSongArtPixels},
        {"badge_", UiStyle::kBadgePixels, UiStyle::kBadgePixels},
        {"button_reward", 368, 112},
        {"button_", static_cast<int>(UiStyle::kButtonSize.x), static_cast<int>(UiStyle::kButtonSize.y)},
        {"icon_button_", UiStyle::kIconButtonPixels, UiStyle::kIconButtonPixels},
        {"lock_overlay", UiStyle::kLockOverlayPixels, UiStyle::kLockOverlayPixels},
        {"panel", static_cast<int>(UiStyle::kPanelSize.x), static_cast<int>(UiStyle::kPanelSize.y)},
        {"record_plate", static_cast<int>(UiStyle::kRecordPlateSize.x), static_cast<int>(UiStyle::kRecordPlateSize.y)},
        {"prompt_panel", static_cast<int>(UiStyle::kPromptSize.x), static_cast<int>(UiStyle::kPromptSize.y)},
        {"swipe_hint", 256, 256},
        {"title_logo", 960, 340},
        {"judgement_", static_cast<int>(UiStyle::kBannerSize.x), static_cast<int>(UiStyle::kBannerSize.y)},
        {"gauge_fill", static_cast<int>(UiStyle::kGaugeSize.x - 2 * UiStyle::kGaugeInset),
         static_cast<int>(UiStyle::kGaugeSize.y - 2 * UiStyle::kGaugeInset)},
        {"gauge_", static_cast<int>(UiStyle::kGaugeSize.x), static_cast<int>(UiStyle::kGaugeSize.y)},
        {"menu_backdrop", 540, 960},
    };
    const auto catalogue = artCatalogue();
    // Guards the loop below, which would pass without checking anything if the catalogue were
    // empty.
    EXPECT_GE(catalogue.size(), 40u);
    for (const ArtEntry& entry : catalogue) {
        const auto picture = entry.picture();
        ASSERT_NE(picture, nullptr) << entry.name;
        const SizeRule* rule = nullptr;
        for (const SizeRule& r : rules)
            if (entry.name.rfind(r.prefix, 0) == 0) {
                rule = &r;
                break;
            }
        // A picture added under a new prefix stops here until it gets a rule; the assertion also
        // protects the dereferences that follow.
        ASSERT_NE(rule, nullptr) << entry.name << " has no expected size";
        EXPECT_EQ(picture->width(), rule->width) << entry.name;
        EXPECT_EQ(picture->height(), rule->height) << entry.name;
        // Something is drawn: a good share of the picture is visible.
        int visible = 0;
        for (int y = 0; y < picture->height(); y += 4)
            for (int x = 0; x < picture->width(); x += 4) visible += picture->pixel(x, y).a > 0;
        // One pixel in sixteen is sampled, and more than a quarter of the samples must show. For a
        // 256 by 256 picture that is over 1024 of 4096.
        EXPECT_GT(visible, (picture->width() / 4) * (picture->height() / 4) / 4) << entry.name;
    }
}

TEST(ArtPictures, AreMadeOnceSharedAndTheSameBytesEveryTime) {
    const auto catalogue = artCatalogue();
    std::vector<std::vector<std::uint8_t>> first;
    for (const ArtEntry& entry : catalogue) {
        const auto picture = entry.picture();
        // Compares pointers: the second call must hand back the same object, not an equal copy.
        EXPECT_EQ(entry.picture(), picture) << entry.name << ": not cached";
        first.push_back(bytesOf(*picture));
    }
    // Without this the second pass would read the cached pictures again and compare them with
    // themselves.
    clearArtCache();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        EXPECT_TRUE(bytesOf(*catalogue[i].picture()) == first[i]) << catalogue[i].name << " differs when made again";
}

TEST(ArtSongArt, TenCoversInStageOrderAndNoneOutsideThem) {
    EXPECT_EQ(songArt(0), nullptr);
    EXPECT_EQ(songArt(11), nullptr);
    EXPECT_EQ(songArt(-3), nullptr);
    const auto covers = songArtPictures();
    ASSERT_EQ(covers.size(), 10u);
    // Stages count from 1 and the list from 0, so stage 1 is covers[0].
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(covers[static_cast<std::size_t>(k - 1)], songArt(k)) << k;
}

TEST(ArtSongArt, EachCoverCarriesItsTitleOnADarkBand) {
    for (int k = 1; k <= 10; ++k) {
        const Picture& cover = *songArt(k);
        // The band at the bottom: dark ground and white letters, both plentiful.
        int dark = 0, light = 0, total = 0;
        // Looks at rows 380 to 489, leaving out 40 columns on each side. On a cover 512 wide that
        // is 110 * 432 = 47520 pixels, so more than 11880 must be dark and more than 1188 nearly
        // white.
        for (int y = 380; y < 490; ++y)
            for (int x = 40; x < cover.width() - 40; ++x) {
                const Color32 c = topDown(cover, x, y);
                dark += brightness(c) < 70;
                light += c.r > 235 && c.g > 235 && c.b > 235;
                ++total;
            }
        EXPECT_GT(dark, total / 4) << "cover " << k;
        EXPECT_GT(light, total / 40) << "cover " << k;
        // Round corners: the very corner is clear, the middle solid.
        EXPECT_EQ(topDown(cover, 0, 0).a, 0) << k;
        EXPECT_EQ(topDown(cover, cover.width() - 1, cover.height() - 1).a, 0) << k;
        EXPECT_EQ(topDown(cover, 256, 200).a, 255) << k;
    }
}

TEST(ArtSongArt, CoversDifferFromEachOtherInColour) {
    // Mean colour of the artwork above the band: each cover has its own theme.
    std::vector<std::array<double, 3>> means;
    for (int k = 1; k <= 10; ++k) {
        const Picture& cover = *songArt(k);
        std::array<double, 3> sum{0, 0, 0};
        int n = 0;
        // Stops at row 340, above the title band, whose dark ground would pull the means together.
        // Every second pixel each way gives 150 * 216 = 32400 samples.
        for (int y = 40; y < 340; y += 2)
            for (int x = 40; x < 472; x += 2) {
                const Color32 c = topDown(cover, x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                ++n;
            }
        means.push_back({sum[0] / n, sum[1] / n, sum[2] / n});
    }
    for (std::size_t a = 0; a < means.size(); ++a)
        for (std::size_t b = a + 1; b < means.size(); ++b) {
            // Adds up the differences of the three channels. Means of (100, 80, 60) and (104, 75,
            // 64) are 4 + 5 + 4 = 13 apart, just enough to pass.
            const double d = std::abs(means[a][0] - means[b][0]) + std::abs(means[a][1] - means[b][1]) +
                             std::abs(means[a][2] - means[b][2]);
            EXPECT_GT(d, 12) << "covers " << a + 1 << " and " << b + 1 << " look alike";
        }
}

// Value 1 gives the clear badge and 2 the full combo one; anything else, negative values included,
// gives no picture.
TEST(ArtBadges, BadgeValuesPickTheirPictures) {
    EXPECT_EQ(badgeFor(1, Difficulty::Easy), clearBadge(Difficulty::Easy));
    EXPECT_EQ(badgeFor(2, Difficulty::Normal), fullComboBadge(Difficulty::Normal));
    EXPECT_EQ(badgeFor(0, Difficulty::Easy), nullptr);
    EXPECT_EQ(badgeFor(3, Difficulty::Easy), nullptr);
    EXPECT_EQ(badgeFor(-1, Difficulty::Easy), nullptr);
    EXPECT_NE(clearBadge(Difficulty::Easy), clearBadge(Difficulty::Normal));
    EXPECT_EQ(clearBadge(Difficulty::Easy, 256)->width(), 256);
    EXPECT_EQ(clearBadge(Difficulty::Easy, 0)->width(), 16);   // held to a drawable size
}

TEST(ArtBadges, FullGaugeIsGoldAndAClearIsNot) {
    // Rim pixels at the left of the medal: gold (red and green high, blue low) for a full gauge.
    const Picture& full = *fullComboBadge(Difficulty::Normal);
    const Picture& clear = *clearBadge(Difficulty::Normal);
    const Color32 fullRim = topDown(full, 10, 60), clearRim = topDown(clear, 12, 60);
    // Blue separates the two rims: gold must stay below 140 and silver above 180, so no single
    // colour could satisfy both tests.
    EXPECT_GT(fullRim.r, 200);
    EXPECT_GT(fullRim.g, 150);
    EXPECT_LT(fullRim.b, 140);
    EXPECT_GT(clearRim.b, 180);   // the silver rim
}

TEST(ArtLock, TheOverlayLeavesTheRewardButtonsAreaFreeAndShowsItsLine) {
    const Picture& lock = *lockOverlay();
    // The width serves for both axes because the overlay is square.
    const float s = static_cast<float>(lock.width());
    // The button's area, top-down: from (1 - anchorMax.y) to (1 - anchorMin.y) of the height.
    const int x0 = static_cast<int>(s * UiStyle::kLockButtonAnchorMin.x), x1 = static_cast<int>(s * UiStyle::kLockButtonAnchorMax.x);
    // Anchors count from the bottom and rows from the top, so the upper anchor gives the first
    // row. Anchors of 0.25 and 0.5 on a 512-pixel overlay would give rows 256 to 384.
    const int y0 = static_cast<int>(s * (1 - UiStyle::kLockButtonAnchorMax.y)), y1 = static_cast<int>(s * (1 - UiStyle::kLockButtonAnchorMin.y));
    int bright = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) bright += brightness(topDown(lock, x, y)) > 120;
    // Only bright pixels count, so the dark cover itself may fill the area.
    EXPECT_EQ(bright, 0) << "something is drawn where the reward button goes";
    int text = 0;
    for (int y = 260; y < 350; ++y)
        for (int x = 60; x < 452; ++x) {
            const Color32 c = topDown(lock, x, y);
            text += c.r > 235 && c.g > 235 && c.b > 235;
        }
    // The searched strip holds 90 * 392 = 35280 pixels, so the letters need to fill a little over
    // 4% of it.
    EXPECT_GT(text, 1500) << "the line asking to watch an ad is missing";
    // It darkens what lies under it almost completely.
    EXPECT_GT(topDown(lock, 256, 420).a, 200);
    const Picture& button = *rewardButton();
    // The button's picture is 368 by 112, a ratio of about 3.29. The free area must have nearly
    // the same shape, or the picture would be stretched when it fills it.
    EXPECT_NEAR(static_cast<float>(button.width()) / static_cast<float>(button.height()),
                (x1 - x0) / static_cast<float>(y1 - y0), 0.05f);
}

TEST(ArtGauge, TheFrameOpensOnTheFillAndMarksTheClearLine) {
    const Picture& frame = *gaugeFrame();
    const int inset = static_cast<int>(UiStyle::kGaugeInset);
    const int fillWidth = frame.width() - 2 * inset;
    const int mid = frame.height() / 2;
    EXPECT_EQ(topDown(frame, inset + fillWidth / 4, mid).a, 0);   // the window shows the fill
    EXPECT_EQ(topDown(frame, frame.width() / 2, 4).a, 255);       // the rim
    // The mark lies at 70% of the fill's width, measured from the inset and not from the frame's
    // edge. With an inset of 10 and a fill 400 wide it would be at column 290.
    const Color32 mark = topDown(frame, inset + static_cast<int>(static_cast<float>(fillWidth) * 0.7f), mid);
    EXPECT_GT(mark.a, 150);
    EXPECT_GT(mark.g, mark.r);
    // The fill is light grey, so the gauge's colour tints it cleanly.
    const Picture& fill = *gaugeFill();
    // Walks the middle column from top to bottom, so shading is allowed only while each row stays
    // opaque, near grey and bright. A pixel of (200, 210, 220) passes with a red to blue gap of 20
    // and a brightness of 208.
    for (int y = 0; y < fill.height(); ++y) {
        const Color32 c = topDown(fill, fill.width() / 2, y);
        EXPECT_EQ(c.a, 255);
        EXPECT_LE(std::abs(c.r - c.b), 30);
        EXPECT_GT(brightness(c), 150);
    }
}

// States 0, 1 and 2 have banners of their own, while values outside them, such as 7 or -1, fall
// back to the banner of state 0.
TEST(ArtJudgement, OneBannerPerClearStateAndUnknownStatesShowFailed) {
    EXPECT_NE(judgementBanner(0), judgementBanner(1));
    EXPECT_NE(judgementBanner(1), judgementBanner(2));
    EXPECT_EQ(judgementBanner(7), judgementBanner(0));
    EXPECT_EQ(judgementBanner(-1), judgementBanner(0));
    // Separate objects could still hold the same drawing, so the pixels are compared as well.
    EXPECT_FALSE(bytesOf(*judgementBanner(0)) == bytesOf(*judgementBanner(1)));
}

TEST(ArtButtons, StylesAndIconsAreDistinctPictures) {
    // Bytes are compared here too, since different pointers would not prove that the styles look
    // different.
    EXPECT_FALSE(bytesOf(*buttonBackground(ButtonStyle::Primary)) == bytesOf(*buttonBackground(ButtonStyle::Secondary)));
    EXPECT_FALSE(bytesOf(*iconButton(ButtonIcon::Pause)) == bytesOf(*iconButton(ButtonIcon::Back)));
    // The face is solid in the middle, where the scene's label goes.
    const Picture& primary = *buttonBackground(ButtonStyle::Primary);
    EXPECT_EQ(topDown(primary, primary.width() / 2, primary.height() / 2).a, 255);
    EXPECT_EQ(topDown(primary, 0, 0).a, 0);
}

TEST(ArtPanels, PanelsAreMadeAtTheSizeAsked) {
    const auto panel = panelBackground(600, 400);
    EXPECT_EQ(panel->width(), 600);
    EXPECT_EQ(panel->height(), 400);
    // Asking for the same size again must return the picture already made.
    EXPECT_EQ(panelBackground(600, 400), panel);
    EXPECT_EQ(panelBackground(1, 1)->width(), 64);   // held to a drawable size
    EXPECT_GT(topDown(*panel, 300, 200).a, 230);    // the body is nearly opaque
}

}  // namespace
