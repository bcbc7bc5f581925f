// key_bindings.h: a scene's keys as presses of its own buttons. Escape presses the back button (the
// pause button in a song: it pauses, and while paused resumes; hidden during the resume countdown, so
// a second countdown cannot start); Return and Space the first usable main button; R the retry button.
// A button is pressed only as a click could press it: shown, switched on, and the topmost button at
// its centre (so no key presses through an advert or a lock). The arrow keys move a visible focus (a
// frame "FocusFrame" around the button) to the nearest usable button that way; while a button has the
// focus, Return and Space press it instead of the main button.
#pragma once
#include <initializer_list>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_hit_test.h"

class PauseManager;

class KeyBindings : public Component {
public:
    bool frozenByPause() const override { return false; }   // keys work while the game is paused
    Ref<Object> back;   // Escape; set in the scene
    std::vector<Ref<Object>> main;   // Return, Space: the first that can be pressed
    Ref<Object> retry;   // R
    // In a song: a lost focus presses `back` (the pause button) while the game is playing, neither
    // while paused (it would resume) nor during the countdown.
    Ref<PauseManager> pauseOnFocusLoss;

    // Presses the button of `object` if a click could; true when it did.
    bool press(Object* object);
    Object* focused() const { return focused_.get(); }   // nullptr: no focus (or it went)

protected:
    void onFrame() override;

private:
    bool usable(Object* object);
    void moveFocus(Vector2 direction);
    void showFrame();

    UiHitTest hitTest_;
    Ref<Object> focused_;
    Ref<Object> frame_;
};

class Scene;
// The scene's key bindings on an object "Keys" of their own.
KeyBindings& bindKeys(Scene& scene, Object* back, std::initializer_list<Object*> main, Object* retry = nullptr);
