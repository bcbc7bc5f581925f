// text.h: a line (or lines) of UI text: the string, its size in design pixels, colour and alignment
// inside the object's rect. The drawing is the render backend's; this is what it draws.
#pragma once
#include <string>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/math.h"

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);            // design pixels; a size that is not positive is ignored
    Color32 color() const { return color_; }
    void setColor(Color32 color) { color_ = color; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }

private:
    std::string text_;
    float fontSize_ = 40;
    Color32 color_{0, 0, 0, 255};
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
};
