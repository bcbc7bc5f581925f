/*
 * Draws the simulated network's test advert and banner as scene objects and passes presses on them
 * back to the network. Each overlay is built the first time it is shown, kept through Ref handles,
 * and from then on only activated and deactivated; showing it again refreshes its layout or texts
 * instead of creating objects. The button handlers capture the view, so its destructor clears them
 * before it removes both overlays.
 */
#include "platform/services/test_advert_view.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

namespace {

RectLayout& anchored(Object& o, Vector2 min, Vector2 max) {
    auto& r = o.add<RectLayout>();
    r.setAnchors(min, max);
    return r;
}

Text& label(Scene& scene, Object& parent, const char* name, const std::string& text, float size, Color32 colour) {
    Object& o = scene.createObject(name, &parent);
    o.add<RectLayout>();
    auto& t = o.add<Text>(text);
    t.setFontSize(size);
    t.setColor(colour);
    return t;
}

// Anchors that put a child on the safe area of the whole screen (the overlays cover the screen).
void fitToSafeArea(Object& o) {
    RectLayout* r = o.get<RectLayout>();
    const ScreenRect screen = Screen::whole();
    // Both sizes are divisors below, so a screen without a positive size leaves the anchors as
    // they were. Written as !(> 0), the test also rejects NaN.
    if (!r || !(screen.width > 0) || !(screen.height > 0)) return;
    const ScreenRect safe = Screen::safeArea();
    // Anchors are fractions of the screen: on a 1000 x 2000 screen, a safe area starting at y 100
    // and 1800 high gives y anchors 0.05 and 0.95.
    r->setAnchors({safe.x / screen.width, safe.y / screen.height},
                  {(safe.x + safe.width) / screen.width, (safe.y + safe.height) / screen.height});
}

// Walks the whole subtree, because the buttons sit below the root that removeDrawn starts from.
void collectButtons(const Object& o, std::vector<Button*>& out) {
    o.getAll(out);
    for (const Object* child : o.transform().children()) collectButtons(*child, out);
}

void removeDrawn(Ref<Object>& root) {
    Object* o = root.get();
    if (!o) return;
    std::vector<Button*> buttons;
    collectButtons(*o, buttons);
    // The handlers hold the view's this pointer, so they are cleared first: no press can reach a
    // destroyed view, whenever the scene frees the objects.
    for (Button* b : buttons) b->clearHandlers();
    o->scene().remove(*o);
    root.reset();
}

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kInk{20, 20, 28, 255};

}  // namespace

TestAdvertView::~TestAdvertView() {
    removeDrawn(advert_);
    removeDrawn(banner_);
}

void TestAdvertView::buildAdvert() {
    Scene& scene = engine_.scene();
    Object& root = scene.createObject("AdvertOverlay");
    auto& canvas = root.add<Canvas>();
    canvas.makeOverlay(PointerCapture::WholeScreen);
    canvas.setSortOrder(kAdvertSortOrder);
    Object& back = scene.createObject("AdvertBackground", &root);
    back.add<RectLayout>();
    back.add<Image>(Color32{24, 24, 36, 255});

    Object& safe = scene.createObject("AdvertSafeArea", &root);
    safe.add<RectLayout>();
    Object& body = scene.createObject("AdvertBody", &safe);
    // The body takes 35% to 70% of the safe area's height. The three labels share it in bands that
    // do not overlap: title from 0.66 up, placement 0.4 to 0.62, seconds below 0.36.
    anchored(body, {0, 0.35f}, {1, 0.7f});
    Text& title = label(scene, body, "AdvertTitle", "Test advert", 110, kWhite);
    title.object().get<RectLayout>()->setAnchors({0, 0.66f}, {1, 1});
    Text& placement = label(scene, body, "AdvertPlacement", "", 64, kWhite);
    placement.object().get<RectLayout>()->setAnchors({0, 0.4f}, {1, 0.62f});
    Text& seconds = label(scene, body, "AdvertSeconds", "", 150, kWhite);
    seconds.object().get<RectLayout>()->setAnchors({0, 0}, {1, 0.36f});

    // The skip control at the top right of the safe area.
    Object& skip = scene.createObject("AdSkip", &safe);
    auto& r = anchored(skip, {1, 1}, {1, 1});
    // Both anchors are the same corner, so the offsets alone set the size: 360 - 40 = 320 wide and
    // 200 - 40 = 160 high, 40 in from the top and right edges.
    r.setOffsets({-360, -200}, {-40, -40});
    skip.add<Image>(kWhite);
    // The handler only tells the network; the overlay stays up until advertClosed is called.
    skip.add<Button>().addHandler([this] { network_.skip(); });
    label(scene, skip, "AdSkipLabel", "Skip", 72, kInk);

    advert_ = root.ref();
    advertSafeArea_ = safe.ref();
    placementText_ = Ref<Text>(&placement);
    secondsText_ = Ref<Text>(&seconds);
}

void TestAdvertView::advertOpened(const std::string& placementId, int secondsLeft) {
    if (!advert_) buildAdvert();
    // Fitted at every opening, since the safe area can change between adverts, for instance when
    // the device is rotated.
    if (Object* safe = advertSafeArea_.get()) fitToSafeArea(*safe);
    if (Text* t = placementText_.get()) t->setText(placementId);
    if (Text* t = secondsText_.get()) t->setText(std::to_string(secondsLeft));
    advert_->setActive(true);
}

void TestAdvertView::advertCountdown(int secondsLeft) {
    if (Text* t = secondsText_.get()) t->setText(std::to_string(secondsLeft));
}

void TestAdvertView::advertClosed() {
    // Hidden rather than removed, so the next advertOpened can reuse it.
    if (Object* o = advert_.get()) o->setActive(false);
}

void TestAdvertView::buildBanner() {
    Scene& scene = engine_.scene();
    Object& root = scene.createObject("BannerOverlay");
    auto& canvas = root.add<Canvas>();
    // Unlike the advert, the banner must leave presses outside its strip to the game.
    canvas.makeOverlay(PointerCapture::OnElements);
    canvas.setSortOrder(kBannerSortOrder);
    Object& safe = scene.createObject("BannerSafeArea", &root);
    safe.add<RectLayout>();
    Object& strip = scene.createObject("Banner", &safe);
    strip.add<RectLayout>();
    strip.add<Image>(Color32{236, 236, 240, 255});
    strip.add<Button>().addHandler([this] { network_.clickBanner(); });
    label(scene, strip, "BannerLabel", "Test banner", 56, kInk);

    banner_ = root.ref();
    bannerSafeArea_ = safe.ref();
    bannerStrip_ = strip.ref();
}

void TestAdvertView::bannerShown(BannerPosition position) {
    if (!banner_) buildBanner();
    if (Object* safe = bannerSafeArea_.get()) fitToSafeArea(*safe);
    if (Object* strip = bannerStrip_.get()) {
        RectLayout* r = strip->get<RectLayout>();
        // The edge value serves as anchor, pivot and offset factor, which keeps the strip inside
        // the safe area. At the top (1) the y offsets are -150 and 0, at the bottom (0) they are 0
        // and 150; x runs from -480 to 480 in both cases.
        const float edge = position == BannerPosition::TopCenter ? 1.0f : 0.0f;
        r->setAnchors({0.5f, edge}, {0.5f, edge});
        r->setPivot({0.5f, edge});
        r->setOffsets({-kBannerWidth / 2, -kBannerHeight * edge}, {kBannerWidth / 2, kBannerHeight * (1 - edge)});
    }
    banner_->setActive(true);
}

void TestAdvertView::bannerHidden() {
    if (Object* o = banner_.get()) o->setActive(false);
}
