/*
 * Holds RGBA8 pixels whose making can be put off until something needs them. Reads and edits of
 * the size or pixels go through made(), which runs a deferred maker under a once_flag and moves
 * its result into this object. Edits end by taking a fresh version, which is what makes a texture
 * cache upload again.
 */
#include "platform/render/picture.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/render/render_version.h"

Picture::Picture(int width, int height, Color32 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // Widened before multiplying, so a large picture's byte count does not overflow int.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    this->fill(fill);
}

struct Picture::Pending {
    std::once_flag once;
    std::atomic<bool> done{false};
    std::function<Picture()> make;
};

std::shared_ptr<Picture> Picture::deferred(std::function<Picture()> make) {
    auto picture = std::make_shared<Picture>();
    picture->pending_ = std::make_shared<Pending>();
    picture->pending_->make = std::move(make);
    return picture;
}

// The acquire load pairs with the release store below: a thread that sees done set also sees the
// size, pixels and version written before it. Threads that arrive earlier wait in call_once.
const Picture& Picture::made() const {
    if (pending_ && !pending_->done.load(std::memory_order_acquire)) {
        std::call_once(pending_->once, [this] {
            Picture result = pending_->make ? pending_->make() : Picture{};
            width_ = result.width_;
            height_ = result.height_;
            pixels_ = std::move(result.pixels_);
            version_ = result.version_;
            pending_->make = nullptr;   // what the maker captured is not needed any more
            pending_->done.store(true, std::memory_order_release);
        });
    }
    return *this;
}

// The cast picks the const overload; a plain made() here would call itself without end.
Picture& Picture::made() {
    static_cast<const Picture&>(*this).made();
    return *this;
}

bool Picture::isMade() const { return !pending_ || pending_->done.load(std::memory_order_acquire); }

// Members initialise in declaration order, so other.width() has run any deferred maker before
// pixels_ and version_ are read directly.
Picture::Picture(const Picture& other)
    : width_(other.width()), height_(other.height()), pixels_(other.pixels_), version_(other.version_) {}

Picture::Picture(Picture&& other) noexcept
    : width_(other.width()),
      height_(other.height()),
      pixels_(std::move(other.made().pixels_)),
      version_(other.version_) {}

Picture& Picture::operator=(const Picture& other) {
    if (this == &other) return *this;
    other.made();
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    version_ = other.version_;
    // If this picture was deferred and still unmade, its maker is dropped here and cannot
    // overwrite the copied pixels later.
    pending_.reset();
    return *this;
}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this == &other) return *this;
    other.made();
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    version_ = other.version_;
    pending_.reset();
    return *this;
}

Picture::~Picture() = default;

Color32 Picture::pixel(int x, int y) const {
    made();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32{0, 0, 0, 0};
    // In a picture 4 wide, pixel (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Color32{pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

void Picture::setPixel(int x, int y, Color32 colour) {
    made();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    pixels_[at] = colour.r;
    pixels_[at + 1] = colour.g;
    pixels_[at + 2] = colour.b;
    pixels_[at + 3] = colour.a;
    touch();
}

void Picture::fill(Color32 colour) {
    made();
    for (std::size_t at = 0; at < pixels_.size(); at += 4) {
        pixels_[at] = colour.r;
        pixels_[at + 1] = colour.g;
        pixels_[at + 2] = colour.b;
        pixels_[at + 3] = colour.a;
    }
    touch();
}

bool Picture::assign(int width, int height, std::span<const std::uint8_t> rgba) {
    // Negative sizes go first, as the casts below would turn them into huge ones. Both checks come
    // before made(), so a refused call leaves a deferred picture unmade.
    if (width < 0 || height < 0) return false;
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    made();   // a deferred making must not overwrite these pixels later
    width_ = width;
    height_ = height;
    pixels_.assign(rgba.begin(), rgba.end());
    touch();
    return true;
}

void Picture::touch() { version_ = nextRenderVersion(); }
