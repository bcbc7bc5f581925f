#include "stage/tutorial.h"

#include "platform/core/engine.h"
#include "stage/chart_runner_core.h"
#include "stage/chart_tables.h"
#include "stage/stage_table.h"

namespace {
void show(const Ref<Object>& link, bool on) {
    if (Object* o = link.get()) o->setActive(on);
}
}  // namespace

void Tutorial::onCreate() {
    show(Swipe, false);
    show(Next, false);
}

void Tutorial::onStart() { ChartRunnerCore::traceStart("Tutorial", timeOut); }

void Tutorial::onFixedStep() {
    timeElapsed += Time::deltaTime();
    const Chart& script = chart(ChartId::Tutorial);
    ChartRunnerCore::fireDue(script, timeOut, timeElapsed, Count, [this](const ChartEntry& e, int n) {
        const float lanes[3] = {L1, L2, L3};
        const float rows[3] = {T1, T2, T3};
        for (ChartCell c : e.cells)
            spawnField(MusicCube, "MusicCube", {lanes[c.lane - 1], rows[c.row - 1], z}, identityRotation());
        for (ChartCell c : e.cells)
            spawnField(Flame, "Flame", {lanes[c.lane - 1], rows[c.row - 1], z1}, identityRotation());
        if (n == 1) show(Swipe, true);
    });
    // Count is one past the last entry once all six have fired; it stays there, so this repeats
    // harmlessly at every later step.
    if (timeElapsed >= timeOut * NextUnits && Count == static_cast<float>(script.entries.size() + 1)) {
        show(Next, true);
        show(Swipe, false);
    }
    // Asked for once: the load happens at the end of the frame, and a missing scene would otherwise
    // put the engine's error in the log at every step until then (or forever). The steps before the
    // load still run as usual, so after a hitch an entry due just before 22 s may still fire.
    if (timeElapsed >= EndSeconds && !leaveRequested_) {
        leaveRequested_ = true;
        if (Engine* engine = Engine::current()) engine->loadScene(std::string(firstSongScene()));
    }
}
