/*
 * Decodes image bytes into a Picture and encodes a Picture as PNG, both through memory buffers, so
 * disk errors and format errors get messages of their own. loadPicture only collects a file's
 * bytes and leaves the rest to decodePicture; savePng goes the other way and opens its target once
 * the encoding has succeeded. Failures come back as text, in a PictureLoad without a picture or in
 * a filled optional.
 */
#include "platform/render/picture_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/render/stb_image_config.h"

PictureLoad decodePicture(std::span<const std::uint8_t> bytes) {
    PictureLoad result;
    if (bytes.empty()) {
        result.message = "the file is empty";
        return result;
    }
    // The decoder takes the length as an int, so anything above INT32_MAX must be turned away
    // before the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        result.message = "the file is larger than 2 GB";
        return result;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds; `channels` only reports the
    // file's own count, which is why rowBytes uses 4 and not `channels`.
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                          &channels, 4);
    if (!rgba) {
        result.message = std::string("it is not a picture that can be read (") + stbi_failure_reason() + ")";
        return result;
    }
    // The file's first row is its top; a Picture's first row is its bottom.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes,
                    rgba + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    stbi_image_free(rgba);
    auto picture = std::make_shared<Picture>();
    picture->assign(width, height, flipped);
    result.picture = std::move(picture);
    return result;
}

PictureLoad loadPicture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        PictureLoad result;
        std::error_code ec;
        // The error_code overload does not throw; a failed lookup counts as no such file.
        result.message = std::filesystem::exists(file, ec) ? "it cannot be opened for reading" : "there is no such file";
        return result;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        PictureLoad result;
        result.message = "it cannot be read";
        return result;
    }
    return decodePicture(bytes);
}

namespace {

// The encoder's write callback. `context` is the vector handed to stbi_write_png_to_func;
// appending works whether the data arrives in one piece or several.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::optional<std::string> savePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.empty()) return std::string("the picture is empty");
    const int width = picture.width(), height = picture.height();
    const auto pixels = picture.pixels();
    // Top row first, as PNG stores it; RGB only.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // In a picture 2 wide and 3 high, y = 0 reads from byte 2 * 2 * 4 = 16, the last stored
        // row, and writes to byte 0.
        const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4;
        std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 3, rgb.data(), width * 3))
        return std::string("the PNG could not be encoded");
    // Opening truncates, so it comes after the encoding: a picture that fails to encode leaves an
    // existing file as it was.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return std::string("it cannot be opened for writing (") + std::strerror(errno) + ")";
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes what is still buffered, so a late write error shows in the check below
    // instead of being lost in the destructor.
    out.close();
    if (!out) return std::string("writing it failed (") + std::strerror(errno) + ")";
    return std::nullopt;
}
