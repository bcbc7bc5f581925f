/*
 * Hands a suspended coroutine to its owner's engine, or destroys it when no owner is left.
 */
#include "platform/time/routine.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"

void scheduleRoutine(Routine::Handle h, Wait::Kind kind, double seconds) {
    if (Component* owner = h.promise().owner.get()) {
        owner->engine().scheduleRoutine(h, kind, seconds);
    } else {
        h.destroy();
    }
}
