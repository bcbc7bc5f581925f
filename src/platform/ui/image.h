// image.h: a UI picture stretched over the object's rect and tinted by a colour; without a picture
// it is a plain rectangle of that colour (a panel, a gauge's fill).
#pragma once
#include <memory>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/picture.h"

class Image : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    Image() = default;
    explicit Image(Color32 color) : color_(color) {}

    const std::shared_ptr<Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<Picture> picture) { picture_ = std::move(picture); }
    Color32 color() const { return color_; }
    void setColor(Color32 color) { color_ = color; }

private:
    std::shared_ptr<Picture> picture_;
    Color32 color_{255, 255, 255, 255};
};
