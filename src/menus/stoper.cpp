/*
 * Tests the height in fixed steps and clears stop after calling Pauser::Pause().
 */
#include "menus/stoper.h"

#include "menus/pauser.h"
#include "platform/core/transform.h"

void Stoper::onFixedStep() {
    if (transform().position().z <= kStopZ && stop) {
        Pauser::Pause();
        stop = false;
    }
}
