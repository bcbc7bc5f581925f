/*
 * Builds the advert test scene object by object: the advert service, a fitted canvas with a
 * backdrop and a title, and a panel component that is handed references to its five buttons. The
 * backdrop hangs on the canvas itself, while the title and the buttons hang on the safe area
 * inside it. The buttons come from one helper and differ in name, caption and height.
 */
#include "scenes/ad_test_scene.h"

#include "orvo/advertisement_sample_script.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "scenes/advertisement_utility_prefab.h"
#include "scenes/art/ui_style.h"
#include "scenes/fitted_canvas.h"
#include "scenes/look.h"

namespace {

// A labelled 800 x 210 button whose centre sits at `height` (a fraction of the safe area).
Ref<Button> panelButton(Scene& scene, Object& parent, const char* name, const char* caption, float height) {
    Object& o = scene.createObject(name, &parent);
    auto& rect = o.add<RectLayout>();
    // Both anchors are the same point, so the offsets alone set the size and a change of the safe
    // area just moves the button.
    rect.setAnchors({0.5f, height}, {0.5f, height});
    rect.setOffsets({-400, -105}, {400, 105});   // the game's button, 640 x 192 in proportion
    o.add<Image>().setPicture(Look::secondaryButton());
    Button& button = o.add<Button>();
    Object& label = scene.createObject(std::string(name) + "Label", &o);
    label.add<RectLayout>();
    auto& text = label.add<Text>(caption);
    text.setFontSize(UiStyle::kButtonFontSize);
    text.setColor(UiStyle::kTextPrimary);
    return Ref<Button>(&button);
}

}  // namespace

void buildAdTestScene(Scene& scene) {
    addAdvertisementUtility(scene);
    const FittedCanvas ui = buildFittedCanvas(scene);
    Object& background = scene.createObject("Background", &ui.canvas);
    background.add<RectLayout>();
    background.add<Image>().setPicture(Look::menuBackdrop());

    Object& title = scene.createObject("Title", &ui.safeArea);
    title.add<RectLayout>().setAnchors({0, 0.86f}, {1, 0.96f});
    Text& heading = title.add<Text>("ADVERT TEST");
    heading.setFontSize(UiStyle::kTitleFontSize);
    heading.setColor(UiStyle::kTextPrimary);

    auto& panel = scene.createObject("AdvertisementSampleScript", &ui.safeArea).add<Orvo::AdvertisementSampleScript>();
    // Centres are 0.12 of the safe area apart. At a height of 1920 that is about 230, which leaves
    // 20 between buttons 210 high; below a height of 1750 neighbours would overlap.
    panel.interstitialButton = panelButton(scene, ui.safeArea, "InterstitialButton", "Interstitial", 0.74f);
    panel.rewardedVideoButton = panelButton(scene, ui.safeArea, "RewardedVideoButton", "Rewarded video", 0.62f);
    panel.showBannerButton = panelButton(scene, ui.safeArea, "ShowBannerButton", "Show banner", 0.50f);
    panel.hideBannerButton = panelButton(scene, ui.safeArea, "HideBannerButton", "Hide banner", 0.38f);
    panel.eventButton = panelButton(scene, ui.safeArea, "EventButton", "Send event", 0.26f);
}
