// font.h: the engine's one TrueType rasteriser (stb_truetype): glyphs, metrics and coverage bitmaps at
// a size given in pixels per em. The UI draws at whole pixel sizes with pens on whole pixels; the
// painter draws at any size with the pen anywhere between pixels. The fonts are DejaVu Sans from
// fonts-dejavu-core.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class Font {
public:
    // Glyph boxes in whole pixels around the pen on the baseline, y down (as the rasteriser has them).
    struct GlyphBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int width() const { return x1 - x0; }
        int height() const { return y1 - y0; }
    };
    struct LineMetrics {
        float ascent = 0;       // above the baseline, pixels
        float descent = 0;      // below it, negative
        float lineHeight = 0;   // baseline to baseline
    };

    // Reads and checks the file; on failure nullptr and `error` says what is wrong.
    static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string& error);
    static std::filesystem::path uiFontFile();       // DejaVuSans.ttf in the system font folder
    static std::filesystem::path uiBoldFontFile();   // DejaVuSans-Bold.ttf beside it

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int glyphFor(char32_t codepoint) const;                    // 0: the font's missing-glyph box
    LineMetrics lineMetrics(float pixelsPerEm) const;
    std::optional<float> capHeight(float pixelsPerEm) const;   // the top of "H"; none without one
    float advance(int glyph, float pixelsPerEm) const;         // pixels the pen moves
    float kerning(int left, int right, float pixelsPerEm) const;
    // `shiftX` (0 … 1) is how far right of a whole pixel the pen stands. Empty for a space.
    GlyphBox glyphBox(int glyph, float pixelsPerEm, float shiftX = 0) const;
    // Renders the glyph's coverage (0..255) into `out`, rows top first, at most width x height: the
    // pixels of glyphBox() with the same size and shift.
    void rasterise(int glyph, float pixelsPerEm, std::uint8_t* out, int width, int height, int stride,
                   float shiftX = 0) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    float scale(float pixelsPerEm) const;
    std::unique_ptr<Impl> impl_;
};
