// screen.h: the screen as the UI sees it: its size in pixels (from the running engine) and its safe
// area, the part free of notches and rounded corners. Pixels have the origin at the bottom left, y up.
#pragma once
#include "platform/core/math.h"

// A rectangle in screen pixels: the bottom-left corner and the size.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included; a rectangle of negative size holds no point.
    bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Screen {
public:
    static int width();            // the running engine's screen, 0 without one
    static int height();
    static ScreenRect whole();     // (0, 0, width, height)

    // The safe area: the whole screen unless one was set, then that area cut to the screen. A set
    // area belongs to the running engine (its world): it goes when that engine shuts down.
    static ScreenRect safeArea();
    static void setSafeArea(ScreenRect area);   // for tests and the window; a non-finite area resets
    static void resetSafeArea();                // back to the whole screen
};
