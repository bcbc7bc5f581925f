// font.h: a TrueType font (stb_truetype) as the UI draws it: glyphs, metrics and bitmaps at a whole
// pixel size, the em mapped to that many pixels. The UI font is DejaVu Sans from fonts-dejavu-core.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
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
    static std::filesystem::path uiFontFile();   // DejaVuSans.ttf in the system font folder

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int glyphFor(char32_t codepoint) const;                 // 0: the font's missing-glyph box
    LineMetrics lineMetrics(int pixelSize) const;
    float advance(int glyph, int pixelSize) const;          // pixels the pen moves
    float kerning(int left, int right, int pixelSize) const;
    GlyphBox glyphBox(int glyph, int pixelSize) const;      // empty for a space
    // Renders the glyph's coverage (0..255) into `out`, rows top first, at most width x height.
    void rasterise(int glyph, int pixelSize, std::uint8_t* out, int width, int height, int stride) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    float scale(int pixelSize) const;
    std::unique_ptr<Impl> impl_;
};
