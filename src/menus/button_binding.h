// button_binding.h: binds a component's button handler to a UI button. The handler holds a handle to
// its component, so a click that arrives after the component is gone does nothing.
//   bindClick(startButton, controller, &ButtonController::OnExitButtonClicked);
#pragma once
#include "platform/core/handle.h"
#include "platform/ui/button.h"

template <class T>
void bindClick(Button& button, T& target, void (T::*handler)()) {
    button.addHandler([ref = Ref<T>(&target), handler] {
        if (T* t = ref.get()) (t->*handler)();
    });
}
