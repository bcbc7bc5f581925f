#include "platform/ui/screen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/handle.h"

namespace {

// The set area and the handle epoch of the engine it was set under: tests build engines in turn,
// and one test's notch must not leak into the next.
struct SafeAreaSetting {
    bool set = false;
    std::uint32_t epoch = 0;
    ScreenRect area;
};

SafeAreaSetting& setting() {
    static SafeAreaSetting s;
    return s;
}

}  // namespace

int Screen::width() {
    const Engine* e = Engine::current();
    return e ? e->screenWidth() : 0;
}

int Screen::height() {
    const Engine* e = Engine::current();
    return e ? e->screenHeight() : 0;
}

ScreenRect Screen::whole() { return {0, 0, static_cast<float>(width()), static_cast<float>(height())}; }

ScreenRect Screen::safeArea() {
    const ScreenRect screen = whole();
    const SafeAreaSetting& s = setting();
    if (!s.set || s.epoch != HandleTable::epoch()) return screen;
    const float x0 = std::clamp(s.area.x, 0.0f, screen.width);
    const float y0 = std::clamp(s.area.y, 0.0f, screen.height);
    const float x1 = std::clamp(s.area.x + s.area.width, x0, screen.width);
    const float y1 = std::clamp(s.area.y + s.area.height, y0, screen.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Screen::setSafeArea(ScreenRect area) {
    SafeAreaSetting& s = setting();
    // A broken report from the platform (NaN, infinity) must not turn every anchor into NaN.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) || !std::isfinite(area.height)) {
        s.set = false;
        return;
    }
    s.set = true;
    s.epoch = HandleTable::epoch();
    s.area = area;
}

void Screen::resetSafeArea() { setting().set = false; }
