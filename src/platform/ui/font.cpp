/*
 * Loads a TrueType file through stb_truetype and answers for its glyphs with metrics, kerning,
 * boxes and bitmaps. A Font is made only after the file has been read, its header checked and the
 * parser set up, so the other methods use the parser without testing it. The parser's lengths are
 * in font units, and one scale per em size turns them into pixels. To draw a glyph, take its box
 * first, then rasterise into a bitmap of that size with the same em size and shift.
 */
#include "platform/ui/font.h"

#include <fstream>
#include <iterator>
#include <vector>

// stb_truetype is third-party C compiled here as C++ (header-only in Debian's packaging), in this one
// file: the UI's text and the painter's both come from here. Its warnings are not ours to fix.
#define STB_TRUETYPE_IMPLEMENTATION 1
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_truetype.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif

#ifndef CLEAVE_FONT_DIR
// Used only when the build does not name a folder itself.
#define CLEAVE_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

// The info points into the bytes, so they must not be changed or reassigned once the font is
// initialised.
struct Font::Impl {
    std::vector<unsigned char> bytes;   // stb reads the font in place: it lives as long as the info
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;   // font units
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr can delete an Impl only where the type is complete.
Font::~Font() = default;

std::filesystem::path Font::uiFontFile() { return std::filesystem::path(CLEAVE_FONT_DIR) / "DejaVuSans.ttf"; }
std::filesystem::path Font::uiBoldFontFile() { return std::filesystem::path(CLEAVE_FONT_DIR) / "DejaVuSans-Bold.ttf"; }

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "there is no readable file at " + file.string() + " (Debian: install fonts-dejavu-core)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The header check guards the parser: stb trusts the tables it is handed.
    if (impl->bytes.size() < 12 || stbtt_GetNumberOfFonts(impl->bytes.data()) < 1) {
        error = file.string() + " is not a TrueType font";
        return nullptr;
    }
    // Index 0 takes the first font of a collection; a file with a single font gives offset 0.
    const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
        error = file.string() + " is not a TrueType font that can be read";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

// Scales by the em square, not by ascent to descent: with 2048 units per em, 16 pixels per em make
// 16 / 2048 = 0.0078125 pixels per unit.
float Font::scale(float pixelsPerEm) const {
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelsPerEm);
}

// A character the font lacks gives 0, the index of the missing-glyph shape.
int Font::glyphFor(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

Font::LineMetrics Font::lineMetrics(float pixelsPerEm) const {
    const float s = scale(pixelsPerEm);
    // The descent is negative below the baseline, so subtracting it adds to the line height. With
    // 1000 units per em, ascent 900, descent -200 and gap 100 make 1200 units, which is 24 pixels
    // at 20 pixels per em.
    return {static_cast<float>(impl_->ascent) * s, static_cast<float>(impl_->descent) * s,
            static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * s};
}

std::optional<float> Font::capHeight(float pixelsPerEm) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetCodepointBox(&impl_->info, 'H', &x0, &y0, &x1, &y1)) return std::nullopt;
    // In font units y runs up from the baseline, so the top edge of the H is its height.
    return static_cast<float>(y1) * scale(pixelsPerEm);
}

float Font::advance(int glyph, float pixelsPerEm) const {
    int advanceWidth = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advanceWidth, &bearing);
    return static_cast<float>(advanceWidth) * scale(pixelsPerEm);
}

// A correction to add to the left glyph's advance, negative where the pair moves closer together.
// The order of the two matters.
float Font::kerning(int left, int right, float pixelsPerEm) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) * scale(pixelsPerEm);
}

Font::GlyphBox Font::glyphBox(int glyph, float pixelsPerEm, float shiftX) const {
    GlyphBox box;
    // A glyph without an outline, such as a space, has nothing to measure and keeps the box as
    // constructed.
    if (stbtt_IsGlyphEmpty(&impl_->info, glyph)) return box;
    const float s = scale(pixelsPerEm);
    // The box is in whole pixels with y running down from the baseline, so y0 is negative for a
    // glyph that rises above it.
    stbtt_GetGlyphBitmapBoxSubpixel(&impl_->info, glyph, s, s, shiftX, 0, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

// Writes one coverage byte per pixel. The stride is the distance between row starts in bytes, so a
// glyph can go straight into a wider sheet. With another em size or shift than the box was
// measured with, the outline may be cut off at the edges.
void Font::rasterise(int glyph, float pixelsPerEm, std::uint8_t* out, int width, int height, int stride,
                     float shiftX) const {
    const float s = scale(pixelsPerEm);
    stbtt_MakeGlyphBitmapSubpixel(&impl_->info, out, width, height, stride, s, s, shiftX, 0, glyph);
}
