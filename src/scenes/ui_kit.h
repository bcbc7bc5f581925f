// ui_kit.h: small builders for the UI of the game's scenes: a rect under a parent, a panel picture, a
// text, a button with its label. Sizes and places are design pixels of the 1080 x 1920 canvas.
#pragma once
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/ui/text.h"

class Object;
class Picture;
class Scene;

struct UiPlace {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 position{0, 0};   // of the pivot (the centre), from the anchors
    Vector2 size{0, 0};       // beyond the anchors' span
};

// A place of `size` centred at `position` from an anchor point (fractions of the parent).
inline UiPlace at(Vector2 anchor, Vector2 position, Vector2 size) { return UiPlace{anchor, anchor, position, size}; }
// Stretched over the parent between two anchors, inset by `inset` design pixels on every side.
inline UiPlace stretch(Vector2 anchorMin, Vector2 anchorMax, float inset = 0) {
    return UiPlace{anchorMin, anchorMax, Vector2(0, 0), Vector2(-2 * inset, -2 * inset)};
}

Object& uiRect(Scene& scene, Object& parent, const std::string& name, const UiPlace& place);
Object& uiImage(Scene& scene, Object& parent, const std::string& name, const UiPlace& place,
                std::shared_ptr<Picture> picture, Color32 tint = Color32{255, 255, 255, 255});
Object& uiText(Scene& scene, Object& parent, const std::string& name, const UiPlace& place, const std::string& text,
               float fontSize, Color32 colour, TextAlignment alignment = TextAlignment::MiddleCenter);
// A button: its background picture and a centred label child ("<name>Label").
Object& uiButton(Scene& scene, Object& parent, const std::string& name, const UiPlace& place,
                 std::shared_ptr<Picture> background, const std::string& label, float fontSize, Color32 labelColour);
