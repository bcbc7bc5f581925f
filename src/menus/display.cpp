/*
 * Small helpers that let menu components toggle linked objects and write their text without
 * checking the links themselves.
 */
#include "menus/display.h"

#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Display {

void show(const Ref<Object>& object) {
    if (Object* o = object.get()) o->setActive(true);
}

void hide(const Ref<Object>& object) {
    if (Object* o = object.get()) o->setActive(false);
}

Text* textOf(Object* object) {
    if (!object) return nullptr;
    if (Text* t = object->get<Text>()) return t;
    // A child's whole subtree is searched before its next sibling, and active state is not checked
    // here.
    for (Object* child : object->transform().children())
        if (Text* t = textOf(child)) return t;
    return nullptr;
}

void setText(const Ref<Object>& object, std::string text) {
    if (Text* t = textOf(object.get())) t->setText(std::move(text));
}

}  // namespace Display
