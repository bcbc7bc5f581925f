/*
 * Builds the settings scene and keeps its shown values in step with the stored settings. The
 * builder creates one SettingsScreen, links its value texts and gives the buttons handlers that
 * call it. At start it reads the store into its own copy; after that each press edits the copy and
 * goes through commit(), which stores, applies and redraws. The offset is the exception: it is not
 * part of that copy and is only displayed here.
 */
#include "scenes/settings_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "judgement/player_offset.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/art/ui_style.h"
#include "scenes/calibration_scene.h"
#include "scenes/fitted_canvas.h"
#include "scenes/key_bindings.h"
#include "scenes/look.h"
#include "scenes/ui_kit.h"

namespace {

constexpr float kVolumeStep = 0.1f;

void setText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->setText(value);
}

// Rounds to the nearest whole number instead of truncating, so a float slightly under 0.7 still
// reads 70%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

// Steps land on whole tenths, so ten presses down from 100 % reach 0 % exactly.
float stepped(float v, float step) { return std::clamp(std::round((v + step) * 10.0f) / 10.0f, 0.0f, 1.0f); }

}   // namespace

// Only show() is needed here, not commit(): nothing has changed yet, so there is nothing to store
// or apply.
void SettingsScreen::onStart() {
    settings_ = readSettings(engine().prefs());
    show();
}

// Both volumes pass through stepped(), even the one whose step is 0. A step of 0.1 takes 0.7 to
// 0.8, and at 1.0 the clamp keeps it at 1.0; a stored 0.84 with step 0 becomes 0.8.
void SettingsScreen::change(float musicStep, float effectsStep) {
    settings_.musicVolume = stepped(settings_.musicVolume, musicStep);
    settings_.effectsVolume = stepped(settings_.effectsVolume, effectsStep);
    commit();
}

void SettingsScreen::toggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    commit();
}

void SettingsScreen::toggleReduceMotion() {
    settings_.reduceMotion = !settings_.reduceMotion;
    commit();
}

// Every edit of settings_ has to end here, or the store, the engine and the screen would disagree.
void SettingsScreen::commit() {
    storeSettings(engine().prefs(), settings_);
    applySettings(engine(), settings_);
    show();
}

void SettingsScreen::show() {
    setText(music, percent(settings_.musicVolume));
    setText(effects, percent(settings_.effectsVolume));
    char ms[32];
    // The offset is read from the prefs at each redraw, in seconds, and shown in signed whole
    // milliseconds: 0.0123 reads "+12 ms" and zero reads "+0 ms".
    std::snprintf(ms, sizeof ms, "%+d ms",
                  static_cast<int>(std::lround(playerOffsetSeconds(engine().prefs()) * 1000.0f)));
    setText(offset, ms);
    setText(fullscreen, settings_.fullscreen ? "ON" : "OFF");
    setText(reduceMotion, settings_.reduceMotion ? "ON" : "OFF");
}

void buildSettingsScene(Scene& scene) {
    using namespace UiStyle;
    FittedCanvas canvas = buildFittedCanvas(scene);
    uiImage(scene, canvas.canvas, "Backdrop", stretch(Vector2(0, 0), Vector2(1, 1)), Look::menuBackdrop());
    Object& ui = canvas.safeArea;
    uiText(scene, ui, "Heading", at(Vector2(0.5f, 1), Vector2(0, -140), Vector2(900, 120)), "SETTINGS", kTitleFontSize,
           kTextPrimary);
    // The button handlers below hold a reference to this component, so it must live as long as the
    // buttons do. Its texts are linked further down, before onStart() first uses them.
    SettingsScreen& screen = scene.createObject("SettingsScreen").add<SettingsScreen>();

    auto label = [&](const char* name, const char* text, float y) {
        uiText(scene, ui, name, at(Vector2(0.5f, 1), Vector2(-250, y), Vector2(380, 80)), text,
               kRecordLabelFontSize + 4, kTextSecondary, TextAlignment::MiddleLeft);
    };
    // Places are from the centre column, so the rows stay together on a wide screen.
    auto value = [&](const char* name, float x, float y, float width = 180) -> Ref<Text> {
        return Ref<Text>(uiText(scene, ui, name, at(Vector2(0.5f, 1), Vector2(x, y), Vector2(width, 80)), "",
                                kRecordFontSize, kTextPrimary)
                             .get<Text>());
    };
    auto button = [&](const char* name, const char* text, float x, float y, float width) -> Button& {
        return *uiButton(scene, ui, name, at(Vector2(0.5f, 1), Vector2(x, y), Vector2(width, 110)),
                         Look::secondaryButton(), text, kSmallButtonFontSize, kTextPrimary)
                    .get<Button>();
    };
    // Heights are measured down from the top edge (anchor y 1), hence negative, with 160 between
    // rows.
    const float rowMusic = -380, rowEffects = -540, rowOffset = -700, rowFull = -860, rowMotion = -1020;
    label("MusicLabel", "MUSIC", rowMusic);
    button("MusicDown", "\u2212", 100, rowMusic, 130).addHandler([&screen] { screen.change(-kVolumeStep, 0); });
    screen.music = value("MusicValue", 260, rowMusic);
    button("MusicUp", "+", 420, rowMusic, 130).addHandler([&screen] { screen.change(kVolumeStep, 0); });

    label("EffectsLabel", "EFFECTS", rowEffects);
    button("EffectsDown", "\u2212", 100, rowEffects, 130).addHandler([&screen] { screen.change(0, -kVolumeStep); });
    screen.effects = value("EffectsValue", 260, rowEffects);
    button("EffectsUp", "+", 420, rowEffects, 130).addHandler([&screen] { screen.change(0, kVolumeStep); });

    label("OffsetLabel", "OFFSET", rowOffset);
    screen.offset = value("OffsetValue", 65, rowOffset, 230);
    button("CalibrateButton", "CALIBRATE", 340, rowOffset, 300).addHandler([] {
        Engine::current()->loadScene(kCalibrationScene);
    });

    label("FullscreenLabel", "FULL SCREEN", rowFull);
    // The empty label makes uiButton add no text of its own; the ON or OFF text is added as a
    // child below, so that show() can rewrite it.
    button("FullscreenToggle", "", 260, rowFull, 300).addHandler([&screen] { screen.toggleFullscreen(); });
    // The button is looked up by name and dereferenced at once, so it must be created first and
    // both names must match.
    screen.fullscreen = Ref<Text>(uiText(scene, *scene.find("FullscreenToggle"), "FullscreenValue",
                                         stretch(Vector2(0, 0), Vector2(1, 1)), "", kSmallButtonFontSize, kTextPrimary)
                                      .get<Text>());

    label("ReduceMotionLabel", "REDUCE MOTION", rowMotion);
    button("ReduceMotionToggle", "", 260, rowMotion, 300).addHandler([&screen] { screen.toggleReduceMotion(); });
    screen.reduceMotion =
        Ref<Text>(uiText(scene, *scene.find("ReduceMotionToggle"), "ReduceMotionValue",
                         stretch(Vector2(0, 0), Vector2(1, 1)), "", kSmallButtonFontSize, kTextPrimary)
                      .get<Text>());
    uiText(scene, ui, "ReduceMotionNote", at(Vector2(0.5f, 1), Vector2(0, rowMotion - 100), Vector2(1000, 50)),
           "Still cubes on the title, fewer sparks from a cut.", 30, kTextSecondary);

    Object& back = uiButton(scene, ui, "BackButton", at(Vector2(0.5f, 0), Vector2(0, 300), kSmallButtonSize),
                            Look::secondaryButton(), "BACK", kSmallButtonFontSize, kTextPrimary);
    back.get<Button>()->addHandler([] { Engine::current()->loadScene("Title"); });
    bindKeys(scene, &back, {&back});
}
