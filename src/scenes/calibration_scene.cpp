/*
 * Builds the timing calibration screen on a fitted canvas and wires it up once. One separate
 * object carries both the AudioSource and the Calibration component, which is handed the click
 * track, that source, the prompt text and the pulse picture. From then on the buttons and keys
 * drive it: one button restarts the calibration, the other loads the title scene.
 */
#include "scenes/calibration_scene.h"

#include <cmath>
#include <memory>

#include "menus/button_binding.h"
#include "menus/calibration.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/picture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/art/ui_style.h"
#include "scenes/fitted_canvas.h"
#include "scenes/key_bindings.h"
#include "scenes/look.h"
#include "scenes/ui_kit.h"

namespace {

using namespace UiStyle;

// A soft cyan ring: the pulse that lights on every click.
std::shared_ptr<Picture> pulseRing() {
    constexpr int kSize = 128;
    auto p = std::make_shared<Picture>(kSize, kSize, Color32{0, 0, 0, 0});
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // With an even size the centre falls between pixels 63 and 64, hence 63.5, which keeps
            // the ring symmetrical.
            const float d = std::hypot(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f);
            // Opacity peaks 52 pixels from the centre and reaches zero 10 pixels to either side,
            // so the ring ends at 62, inside the picture's edge. Within 44 a quarter is added as a
            // faint fill: at d = 43 the sum is 0.1 + 0.25 = 0.35.
            const float a = std::max(0.0f, 1.0f - std::abs(d - 52) / 10) + (d < 44 ? 0.25f : 0.0f);
            p->setPixel(x, y,
                        Color32{kAccent.r, kAccent.g, kAccent.b, static_cast<std::uint8_t>(255 * std::min(1.0f, a))});
        }
    return p;
}

}   // namespace

void buildCalibrationScene(Scene& scene) {
    FittedCanvas canvas = buildFittedCanvas(scene);
    uiImage(scene, canvas.canvas, "Backdrop", stretch(Vector2(0, 0), Vector2(1, 1)), Look::menuBackdrop());
    Object& ui = canvas.safeArea;
    uiText(scene, ui, "CalibrationTitle", at(Vector2(0.5f, 1), Vector2(0, -200), Vector2(1000, 120)), "CALIBRATION",
           kTitleFontSize, kTextPrimary);
    uiText(scene, ui, "CalibrationHint", at(Vector2(0.5f, 1), Vector2(0, -340), Vector2(1000, 160)),
           "Lift your finger on each click, 16 times.\nThe songs then follow your timing.", kBodyFontSize,
           kTextSecondary);
    Object& pulse =
        uiImage(scene, ui, "CalibrationPulse", at(Vector2(0.5f, 0.55f), Vector2(0, 0), Vector2(420, 420)), pulseRing());
    pulse.setActive(false);
    Object& prompt =
        uiText(scene, ui, "CalibrationPrompt", at(Vector2(0.5f, 0.55f), Vector2(0, -330), Vector2(1000, 100)),
               "Tap anywhere on the clicks", kHeadingFontSize, kTextPrimary);

    Object& holder = scene.createObject("Calibration");
    AudioSource& source = holder.add<AudioSource>();
    Calibration& calibration = holder.add<Calibration>();
    // The track lasts three click intervals for each tap wanted, so missed clicks do not use it up
    // at once.
    calibration.clickTrack =
        Calibration::makeClickTrack(Calibration::kClickIntervalSeconds * static_cast<float>(Calibration::kTaps * 3));
    calibration.source = Ref<AudioSource>(&source);
    calibration.prompt = Ref<Text>(prompt.get<Text>());
    calibration.pulse = pulse.ref();

    // The two centres are 460 apart and each button is 400 wide, which leaves a gap of 60.
    Object& again = uiButton(scene, ui, "CalibrationAgain", at(Vector2(0.5f, 0), Vector2(-230, 260), kSmallButtonSize),
                             Look::secondaryButton(), "AGAIN", kSmallButtonFontSize, kTextPrimary);
    bindClick(*again.get<Button>(), calibration, &Calibration::restart);
    Object& back = uiButton(scene, ui, "CalibrationBack", at(Vector2(0.5f, 0), Vector2(230, 260), kSmallButtonSize),
                            Look::secondaryButton(), "BACK", kSmallButtonFontSize, kTextPrimary);
    back.get<Button>()->addHandler([] { Engine::current()->loadScene("Title"); });
    // Escape goes back; Return or Space restarts while no button has the focus.
    bindKeys(scene, &back, {&again});
}
