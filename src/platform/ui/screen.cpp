/*
 * Reads the screen size and safe area from the running engine; without one the sizes are 0 and the
 * setters do nothing. The area is stored as given and cut to the screen on each read, so it
 * follows later changes of size.
 */
#include "platform/ui/screen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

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
    Engine* e = Engine::current();
    if (!e || !e->world().safeArea().set) return screen;
    const SafeAreaSetting& s = e->world().safeArea();
    const float x0 = std::clamp(s.x, 0.0f, screen.width);
    const float y0 = std::clamp(s.y, 0.0f, screen.height);
    // Clamping from x0 upwards keeps the width from going negative. On a 1000 wide screen, x = -50
    // with width 1100 gives 0 to 1000.
    const float x1 = std::clamp(s.x + s.width, x0, screen.width);
    const float y1 = std::clamp(s.y + s.height, y0, screen.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Screen::setSafeArea(ScreenRect area) {
    Engine* e = Engine::current();
    if (!e) return;
    SafeAreaSetting& s = e->world().safeArea();
    // A broken report from the platform (NaN, infinity) must not turn every anchor into NaN.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) || !std::isfinite(area.height)) {
        s.set = false;
        return;
    }
    s = SafeAreaSetting{true, area.x, area.y, area.width, area.height};
}

void Screen::resetSafeArea() {
    if (Engine* e = Engine::current()) e->world().safeArea().set = false;
}
