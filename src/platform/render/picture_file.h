// picture_file.h: pictures to and from image files: PNG (and the other formats stb_image reads) in,
// PNG out. Rows are turned over on the way, since a Picture keeps its bottom row first.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/render/picture.h"

struct PictureLoad {
    std::shared_ptr<Picture> picture;   // nullptr when it failed
    std::string message;                // when it failed: what is wrong, without the path
    bool ok() const { return picture != nullptr; }
};

// Any layout the file has (grey, palette, 16 bits) comes out as RGBA8.
PictureLoad decodePicture(std::span<const std::uint8_t> bytes);
PictureLoad loadPicture(const std::filesystem::path& file);

// Writes an RGB PNG (alpha dropped: a screenshot is opaque); the reason when it cannot.
std::optional<std::string> savePng(const Picture& picture, const std::filesystem::path& file);
