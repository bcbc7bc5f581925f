// display.h: what the menus do to the scene objects they are linked to. Every call takes a handle and
// does nothing when it reads empty, so a link the scene left unset skips only its own step.
#pragma once
#include <string>

#include "platform/core/handle.h"

class Object;
class Text;

namespace Display {

void show(const Ref<Object>& object);
void hide(const Ref<Object>& object);
// The UI text a display object shows: its own, else the first one among its children, depth first.
Text* textOf(Object* object);
void setText(const Ref<Object>& object, std::string text);

}  // namespace Display
