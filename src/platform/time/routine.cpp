#include "platform/time/routine.h"

#include "platform/core/engine.h"

namespace {

// A routine can only wait inside a running engine; outside one (which no game code does) it is
// dropped instead of leaking.
void schedule(Routine::Handle h, int kind, double amount) {
    if (Engine* e = Engine::current()) {
        e->scheduleRoutine(h, kind, amount);
    } else {
        h.destroy();
    }
}

}  // namespace

namespace RoutineWaits {
void nextFrame(Routine::Handle h) { schedule(h, 0, 0); }
void gameSeconds(Routine::Handle h, double seconds) { schedule(h, 1, seconds); }
void realSeconds(Routine::Handle h, double seconds) { schedule(h, 2, seconds); }
}  // namespace RoutineWaits
