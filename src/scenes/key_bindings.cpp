/*
 * Turns key presses into clicks on the scene's own buttons, so keys run the same handlers as the
 * pointer. Every press and focus move first passes through usable(), which refuses a button that
 * could not be clicked at that moment. The focus is a reference to one button, marked by a frame
 * that is rebuilt on each arrow key.
 */
#include "scenes/key_bindings.h"

#include <cmath>

#include "menus/pause_manager.h"
#include "platform/core/scene.h"
#include "platform/input/keyboard.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_layout.h"
#include "scenes/art/ui_style.h"
#include "scenes/ui_kit.h"

// The hit test at the button's centre must return this very button, so one covered by a panel
// counts as unusable even though it is active and enabled. Null is accepted and gives false, which
// lets unset references go straight to press().
bool KeyBindings::usable(Object* object) {
    if (!object || !object->active() || object->removalPending()) return false;
    Button* button = object->get<Button>();
    if (!button || !button->enabled()) return false;
    const auto rect = RectLayout::rectOf(*object);
    return rect && hitTest_.at(object->scene(), rect->center()).button == button;
}

bool KeyBindings::press(Object* object) {
    if (!usable(object)) return false;
    object->get<Button>()->click();
    return true;
}

void KeyBindings::moveFocus(Vector2 direction) {
    // A focused button that has become unusable counts as no focus, so the search starts again
    // from the main buttons.
    Object* from = focused_.get();
    const auto fromRect = from && usable(from) ? RectLayout::rectOf(*from) : std::nullopt;
    // Without a focus the first arrow picks the main button (else any usable one).
    Object* best = nullptr;
    if (!fromRect) {
        for (const Ref<Object>& candidate : main)
            if (usable(candidate.get())) {
                best = candidate.get();
                break;
            }
    }
    if (!best) {
        float bestScore = 0;
        for (Button* button : object().scene().findAll<Button>()) {
            Object* o = &button->object();
            if (o == from || !usable(o)) continue;
            const Vector2 at = RectLayout::rectOf(*o)->center();
            if (!fromRect) {
                best = o;
                break;
            }
            // Lower scores win, and sideways distance counts double. Going right, a button at
            // (300, 0) scores 300 and beats a nearer one at (200, 100), which scores 200 + 200 =
            // 400.
            const Vector2 d = at - fromRect->center();
            const float along = d.x * direction.x + d.y * direction.y;
            if (along <= 1) continue;   // not that way
            const float across = std::abs(d.x * direction.y - d.y * direction.x);
            const float score = along + 2 * across;   // straight ahead first
            if (!best || score < bestScore) {
                best = o;
                bestScore = score;
            }
        }
    }
    if (best) focused_ = best->ref();
    showFrame();
}

void KeyBindings::showFrame() {
    if (Object* old = frame_.get()) object().scene().remove(*old);
    frame_.reset();
    Object* target = focused_.get();
    if (!target) return;
    // Four bars just outside the button's rect, children of it, so they follow it and go with it.
    Object& frame = uiRect(object().scene(), *target, "FocusFrame", stretch(Vector2(0, 0), Vector2(1, 1), -10));
    // The bars are shifted inwards by half their thickness, so they cover the band from 4 to 10
    // pixels outside the button and leave its centre free for the hit test in usable().
    const float t = 6;
    const UiPlace bars[] = {
        {Vector2(0, 1), Vector2(1, 1), Vector2(0, -t / 2), Vector2(0, t)},
        {Vector2(0, 0), Vector2(1, 0), Vector2(0, t / 2), Vector2(0, t)},
        {Vector2(0, 0), Vector2(0, 1), Vector2(t / 2, 0), Vector2(t, 0)},
        {Vector2(1, 0), Vector2(1, 1), Vector2(-t / 2, 0), Vector2(t, 0)},
    };
    for (const UiPlace& bar : bars) uiImage(object().scene(), frame, "FocusBar", bar, nullptr, UiStyle::kGold);
    frame_ = frame.ref();
}

void KeyBindings::onFrame() {
    // Losing the window's focus presses the back button, but not while Stop is already set, so a
    // paused game is not clicked again.
    if (const PauseManager* pause = pauseOnFocusLoss.get(); pause && !pause->Stop && Keyboard::current().focusLost())
        press(back.get());
    for (const Key key : Keyboard::current().presses()) {
        switch (key) {
            case Key::Escape: press(back.get()); break;
            case Key::Return:
            case Key::Space:
                // The focused button goes first; if it takes no press, the first usable main
                // button does.
                if (press(focused_.get())) break;
                for (const Ref<Object>& candidate : main)
                    if (press(candidate.get())) break;
                break;
            case Key::Left: moveFocus(Vector2(-1, 0)); break;
            case Key::Right: moveFocus(Vector2(1, 0)); break;
            case Key::Up: moveFocus(Vector2(0, 1)); break;
            case Key::Down: moveFocus(Vector2(0, -1)); break;
            case Key::R: press(retry.get()); break;
            default: break;
        }
    }
}

// The order of main matters, as the first usable entry wins. Null pointers are skipped, and the
// returned component lets the caller set pauseOnFocusLoss, which is not filled in here.
KeyBindings& bindKeys(Scene& scene, Object* back, std::initializer_list<Object*> main, Object* retry) {
    KeyBindings& keys = scene.createObject("Keys").add<KeyBindings>();
    if (back) keys.back = back->ref();
    for (Object* o : main)
        if (o) keys.main.push_back(o->ref());
    if (retry) keys.retry = retry->ref();
    return keys;
}
