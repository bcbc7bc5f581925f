#include "scenes/key_bindings.h"

#include "menus/pause_manager.h"
#include "platform/core/scene.h"
#include "platform/input/keyboard.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_layout.h"

bool KeyBindings::press(Object* object) {
    if (!object || !object->active() || object->removalPending()) return false;
    Button* button = object->get<Button>();
    if (!button || !button->enabled()) return false;
    const auto rect = RectLayout::rectOf(*object);
    if (!rect || hitTest_.at(object->scene(), rect->center()).button != button) return false;
    button->click();
    return true;
}

void KeyBindings::onFrame() {
    if (const PauseManager* pause = pauseOnFocusLoss.get(); pause && !pause->Stop && Keyboard::current().focusLost())
        press(back.get());
    for (const Key key : Keyboard::current().presses()) {
        switch (key) {
            case Key::Escape: press(back.get()); break;
            case Key::Return:
            case Key::Space:
                for (const Ref<Object>& candidate : main)
                    if (press(candidate.get())) break;
                break;
            case Key::R: press(retry.get()); break;
            default: break;
        }
    }
}

KeyBindings& bindKeys(Scene& scene, Object* back, std::initializer_list<Object*> main, Object* retry) {
    KeyBindings& keys = scene.createObject("Keys").add<KeyBindings>();
    if (back) keys.back = back->ref();
    for (Object* o : main)
        if (o) keys.main.push_back(o->ref());
    if (retry) keys.retry = retry->ref();
    return keys;
}
