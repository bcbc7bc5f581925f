// picture.h: a picture in memory: RGBA8 pixels, rows bottom to top, and a version that changes on
// every edit so a backend re-uploads it only when it changed. Shared as std::shared_ptr<Picture>
// between materials, UI images and the backend.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

class Picture {
public:
    Picture() = default;
    // A width x height picture filled with one colour; a negative size counts as 0.
    Picture(int width, int height, Color32 fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::uint64_t version() const { return version_; }

    // Row 0 is the bottom row, as the screen's y goes up; 4 bytes a pixel, rows packed.
    std::span<const std::uint8_t> pixels() const { return pixels_; }

    Color32 pixel(int x, int y) const;              // outside the picture: transparent black
    void setPixel(int x, int y, Color32 colour);    // outside the picture: ignored
    void fill(Color32 colour);
    // Replaces size and pixels; `rgba` must hold width x height x 4 bytes, else nothing changes (false).
    bool assign(int width, int height, std::span<const std::uint8_t> rgba);

private:
    void touch();

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};
