// Badges on the stage select and the song title on the difficulty select, through real scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menus/badge_loader.h"
#include "menus/image_loader.h"
#include "menu_rig.h"
#include "platform/render/picture.h"

using namespace menus_test;

namespace {

// Loads menu scenes with one badge or title object under varied names, stored values and lists,
// then checks which picture it shows and whether it is visible. The inputs have to be in place
// before rig.start: prefs values for BadgeLoader, the static ButtonController::ButtonName for
// ImageLoader. Pictures made here are compared by pointer, so a test can tell the scene's own
// picture from a replacement; the shade plays no part in the comparison.
std::shared_ptr<Picture> picture(std::uint8_t shade) { return std::make_shared<Picture>(2, 2, Color32{shade, shade, shade, 255}); }

}  // namespace

// The object's name selects the key: "S6NormalBadge" reads "S6NCB". A stored 1 keeps the badge's
// own picture, 2 swaps in the full combo picture, and other values hide the object. Names that fit
// no stage and difficulty, such as "S01EasyBadge" or "S11EasyBadge", leave it as the scene made
// it.
TEST(BadgeLoader, ShowsTheStoredBadgeOfItsOwnNameAndLeavesOtherNamesAlone) {
    enum class Look { Hidden, OwnPicture, FullCombo };
    struct Case {
        const char* object;
        std::vector<std::pair<const char*, int>> stored;
        Look look;
        int getbadge;   // afterwards; 7 before
        // Comes last with a default, so the rows can leave it out except for the one without an
        // image.
        bool withImage = true;
    };
    const Case cases[] = {
        {"S1EasyBadge", {}, Look::Hidden, 0},
        {"S1EasyBadge", {{"S1ECB", 1}}, Look::OwnPicture, 1},
        {"S1EasyBadge", {{"S1ECB", 2}}, Look::FullCombo, 2},
        {"S1EasyBadge", {{"S1NCB", 2}}, Look::Hidden, 0},   // the Easy badge reads only its own key
        {"S6NormalBadge", {{"S6NCB", 2}, {"S6ECB", 1}}, Look::FullCombo, 2},
        {"S3HardBadge", {}, Look::Hidden, 0},                // nothing writes a Hard badge
        {"S3HardBadge", {{"S3HCB", 1}}, Look::OwnPicture, 1},
        {"S9EasyBadge", {{"S9ECB", 3}}, Look::Hidden, 3},    // not a badge value
        {"S9EasyBadge", {{"S9ECB", -1}}, Look::Hidden, -1},
        {"S10EasyBadge", {}, Look::Hidden, 0},
        {"S10NormalBadge", {{"S10NCB", 2}}, Look::FullCombo, 2},
        {"S11EasyBadge", {{"S11ECB", 0}}, Look::OwnPicture, 7},   // no pair: untouched
        {"S01EasyBadge", {}, Look::OwnPicture, 7},
        {"S1EasyBadges", {}, Look::OwnPicture, 7},
        {"S1EasyBadge", {{"S1ECB", 2}}, Look::OwnPicture, 2, false},   // no image: shown, no picture to set
    };
    const auto own = picture(10);
    const auto full = picture(200);
    for (const Case& c : cases) {
        MenuRig rig;
        for (const auto& [key, value] : c.stored) rig.prefs().setInt(key, value);
        rig.scene("MusicSelect", [&](Scene& s) {
            Object& ui = canvas(s);
            Object& badge = s.createObject(c.object, &ui);
            badge.add<RectLayout>();
            if (c.withImage) badge.add<Image>().setPicture(own);
            // The picture is assigned after add has returned, so the loader can use it only in a
            // later step and not while it is being constructed.
            badge.add<BadgeLoader>().FullComBadge = full;
        });
        // 7 is no badge value and no row stores it, so finding it afterwards proves that the
        // loader did not write to getbadge.
        BadgeLoader::getbadge = 7;
        rig.start("MusicSelect");
        rig.frames(1);
        const std::string what = std::string(c.object) + (c.stored.empty() ? "" : " " + std::to_string(c.stored[0].second));
        // any also finds hidden objects, which is needed here because several cases expect the
        // badge to be hidden.
        Object* badge = rig.any(c.object);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->active(), c.look != Look::Hidden) << what;
        if (c.withImage) {
            // Hidden badges are compared too: hiding must leave the picture as it was.
            EXPECT_EQ(badge->get<Image>()->picture(), c.look == Look::FullCombo ? full : own) << what;
        }
        EXPECT_EQ(BadgeLoader::getbadge, c.getbadge) << what;
        // The name is recorded even for objects that match no stage.
        EXPECT_EQ(badge->get<BadgeLoader>()->ButtonName, c.object);
    }
}

TEST(BadgeLoader, AFreshStageSelectHidesEveryBadge) {
    MenuRig rig;
    rig.scene("MusicSelect", [](Scene& s) {
        Object& ui = canvas(s);
        for (int n = 1; n <= 10; ++n)
            for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
                // Ten stages with three difficulties make 30 objects, named by the same helper the
                // menus use.
                Object& badge = s.createObject(badgeObjectName(n, d), &ui);
                badge.add<Image>();
                badge.add<BadgeLoader>();
            }
    });
    rig.start("MusicSelect");
    rig.frames(1);
    // findAll passes over hidden objects, so an empty result means that no badge is left visible.
    EXPECT_TRUE(rig.objects().findAll<BadgeLoader>().empty()) << "every badge object is hidden";
}

// The name has to match exactly: "Stage01" and "stage2" find no title. "Stage11" finds none even
// with 11 titles in the list, so the range ends at 10 whatever the list holds.
TEST(ImageLoader, ShowsTheTitleOfTheChosenStageOrKeepsTheScenePicture) {
    struct Case {
        const char* buttonName;
        int titles;   // entries in SongTitle
        int shown;    // entry shown, counted from 1; 0: the scene's picture
        bool withImage = true;
    };
    const Case cases[] = {
        {"Stage1", 3, 1},  {"Stage3", 3, 3},   {"Stage4", 3, 0},   // past the end of a short list
        {"Stage10", 10, 10}, {"Stage10", 9, 0}, {"Stage11", 11, 0}, {"", 10, 0},
        {"Stage01", 10, 0}, {"stage2", 10, 0},  {"Stage2", 10, 0, false},
    };
    const auto scenePicture = picture(1);
    std::vector<std::shared_ptr<Picture>> titles;
    // The shades run from 20 to 220, so the largest still fits in the byte.
    for (int k = 1; k <= 11; ++k) titles.push_back(picture(static_cast<std::uint8_t>(20 * k)));
    for (const Case& c : cases) {
        MenuRig rig;
        rig.scene("LevelSelect", [&](Scene& s) {
            Object& art = s.createObject("SongTitle", &canvas(s));
            if (c.withImage) art.add<Image>().setPicture(scenePicture);
            // Each case gets the first entries of the shared list, which makes the pointers
            // comparable with titles below.
            art.add<ImageLoader>().SongTitle.assign(titles.begin(), titles.begin() + c.titles);
        });
        // This static carries the chosen stage into the scene, so it is set before the load that
        // reads it.
        ButtonController::ButtonName = c.buttonName;
        rig.start("LevelSelect");
        rig.frames(1);
        Object* art = rig.any("SongTitle");
        EXPECT_EQ(art->get<ImageLoader>()->ButtonName, c.buttonName);
        if (!c.withImage) {
            EXPECT_FALSE(art->get<ImageLoader>()->image) << "no image: nothing to show the title on";
            // The check after this reads the Image component, which this case does not have.
            continue;
        }
        // shown counts from 1, so "Stage3" expects index 2; 0 is tested first and never becomes an
        // index.
        const auto expected = c.shown ? titles[static_cast<std::size_t>(c.shown - 1)] : scenePicture;
        EXPECT_EQ(art->get<Image>()->picture(), expected) << "\"" << c.buttonName << "\" with " << c.titles;
    }
}
