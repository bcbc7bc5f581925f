// picture.h: a picture in memory: RGBA8 pixels, rows bottom to top, and a version that changes on
// every edit so a backend re-uploads it only when it changed. Shared as std::shared_ptr<Picture>
// between materials, UI images and the backend. A deferred picture is made on first read of its size or
// pixels, so a run that never draws it (headless, no screenshot) never paints it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"

class Picture {
public:
    Picture() = default;
    // A width x height picture filled with one colour; a negative size counts as 0.
    Picture(int width, int height, Color32 fill = {});
    // A picture that `make` makes the first time anything reads or edits it; `make` runs at most once,
    // also when several threads read it at the same time.
    static std::shared_ptr<Picture> deferred(std::function<Picture()> make);

    // Copying or moving a deferred picture makes it first; the copy is an ordinary picture.
    Picture(const Picture& other);
    Picture(Picture&& other) noexcept;
    Picture& operator=(const Picture& other);
    Picture& operator=(Picture&& other) noexcept;
    ~Picture();

    int width() const { return made().width_; }
    int height() const { return made().height_; }
    bool empty() const { return width() == 0 || height() == 0; }
    std::uint64_t version() const { return made().version_; }
    // False only for a deferred picture nothing has read yet.
    bool isMade() const;

    // Row 0 is the bottom row, as the screen's y goes up; 4 bytes a pixel, rows packed.
    std::span<const std::uint8_t> pixels() const { return made().pixels_; }

    Color32 pixel(int x, int y) const;              // outside the picture: transparent black
    void setPixel(int x, int y, Color32 colour);    // outside the picture: ignored
    void fill(Color32 colour);
    // Replaces size and pixels; `rgba` must hold width x height x 4 bytes, else nothing changes (false).
    bool assign(int width, int height, std::span<const std::uint8_t> rgba);

private:
    struct Pending;

    void touch();
    // This picture with its deferred making done; cheap (one atomic read) once it is.
    const Picture& made() const;
    Picture& made();

    // Mutable so that the first const read of a deferred picture can make it.
    mutable int width_ = 0;
    mutable int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::uint64_t version_ = 0;
    std::shared_ptr<Pending> pending_;   // set on a deferred picture, for its whole life
};
