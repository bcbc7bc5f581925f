#include "menus/pause_manager.h"

#include <cmath>
#include <string>

#include "menus/count_down.h"
#include "menus/display.h"
#include "menus/ui_sounds.h"
#include "platform/core/engine.h"
#include "platform/log/trace.h"
#include "slicing/line_rend1.h"

namespace {

CountDown* countDownOf(const Ref<Object>& holder) {
    Object* o = holder.get();
    return o ? o->get<CountDown>() : nullptr;
}

}  // namespace

void PauseManager::onCreate() {
    Stop = false;
    Display::hide(PausePanel);
    // A song always starts unfrozen, whatever the scene before it left behind.
    Time::setTimeScale(1);
}

void PauseManager::onDestroy() {
    // Leaving while paused or counting down: without this the menus and the tutorial would run
    // frozen (their game-time waits, the tutorial's chart and its end) until the next song.
    Engine* engine = Engine::current();
    if (Stop && engine && !engine->shuttingDown()) engine->setTimeScale(1);
}

void PauseManager::OnPauseButtonClicked() {
    // A second chain on the same count would show "-1", "-2" … and end the pause early, then again.
    if (countingDown_) return;
    if (!Stop) pause();
    else resume();
}

void PauseManager::pause() {
    Display::show(PausePanel);
    Time::setTimeScale(0);
    Stop = true;
    count = kCountStart;
    setSwipe(false);
}

void PauseManager::resume() {
    CountDown* countDown = countDownOf(CountDownObject);
    Display::hide(PausePanel);
    Display::hide(PauseButton);
    if (countDown) countDown->PauseCountDown();
    countingDown_ = true;
    startRoutine(WaitRealTime());
}

void PauseManager::writeDigit() {
    count -= 1;
    // Halves away from zero: 2.5, 1.5, 0.5 show "3", "2", "1" (printf's %.0f would show "2", "2", "0").
    const std::string text = std::to_string(static_cast<long long>(std::round(count)));
    Display::setText(CountText, text);
    Trace::event("countdown").kv("text", text);
    if (text == "3" || text == "2" || text == "1") UiSounds::play("sfx/count" + text + ".wav");
}

Routine PauseManager::WaitRealTime() {
    writeDigit();
    co_await WaitRealSeconds{kStepSeconds};
    startRoutine(WaitRealTime1());
}

Routine PauseManager::WaitRealTime1() {
    writeDigit();
    co_await WaitRealSeconds{kStepSeconds};
    startRoutine(WaitRealTime2());
}

Routine PauseManager::WaitRealTime2() {
    writeDigit();
    co_await WaitRealSeconds{kStepSeconds};
    endPause();
}

void PauseManager::endPause() {
    // Applies from the next frame: this frame's steps, music and clocks all ran at 0.
    Time::setTimeScale(1);
    Stop = false;
    countingDown_ = false;
    setSwipe(true);
    Display::show(PauseButton);
}

void PauseManager::setSwipe(bool on) {
    Object* canvas = object().scene().find(kSwipeObject);
    LineRend1* swipe = canvas ? canvas->get<LineRend1>() : nullptr;
    if (!swipe) return;
    // The pause press itself began a swipe; end it as a release would, or the first swipe after the
    // resume finds Col's collider off and x ahead of the points, and places no blade.
    if (!on) swipe->endSwipe();
    swipe->setEnabled(on);
}
