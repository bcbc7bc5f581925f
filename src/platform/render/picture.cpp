#include "platform/render/picture.h"

#include <algorithm>

#include "platform/render/render_version.h"

Picture::Picture(int width, int height, Color32 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    this->fill(fill);
}

Color32 Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32{0, 0, 0, 0};
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Color32{pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

void Picture::setPixel(int x, int y, Color32 colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    pixels_[at] = colour.r;
    pixels_[at + 1] = colour.g;
    pixels_[at + 2] = colour.b;
    pixels_[at + 3] = colour.a;
    touch();
}

void Picture::fill(Color32 colour) {
    for (std::size_t at = 0; at < pixels_.size(); at += 4) {
        pixels_[at] = colour.r;
        pixels_[at + 1] = colour.g;
        pixels_[at + 2] = colour.b;
        pixels_[at + 3] = colour.a;
    }
    touch();
}

bool Picture::assign(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width < 0 || height < 0) return false;
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba.begin(), rgba.end());
    touch();
    return true;
}

void Picture::touch() { version_ = nextRenderVersion(); }
