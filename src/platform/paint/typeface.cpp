/*
 * Measures, wraps and draws single lines of text with one loaded font. The vertical measures are
 * kept for size 1 and scaled on request, while width() and renderLine() each walk a pen along the
 * glyphs. Both must add kerning, tracking and advances in the same way, or text would be drawn at
 * another width than the one wrap() and other callers measured. Without a font the measures are 0
 * and the masks empty, so callers need no separate path.
 */
#include "platform/paint/typeface.h"

#include <algorithm>
#include <cmath>

#include "platform/core/utf8.h"
#include "platform/log/log.h"
#include "platform/ui/font.h"

namespace Art {

Typeface::Typeface(const std::filesystem::path& file) {
    font_ = Font::load(file, problem_);
    if (!font_) return;
    // Per em, so a size scales them alone.
    const Font::LineMetrics em = font_->lineMetrics(1.0f);
    ascent_ = em.ascent;
    descent_ = em.descent;
    // If the font gives no capital height, three quarters of the ascent stands in: an ascent of
    // 0.92 gives 0.69, or 27.6 pixels at size 40.
    capHeight_ = font_->capHeight(1.0f).value_or(ascent_ * 0.75f);
}

Typeface::~Typeface() = default;

// A missing font is said once, when the typeface is first used: the pictures are still made, without
// their words.
static bool reportMissing(const Typeface& face) {
    if (!face.valid()) Log::line("paint: pictures are made without their texts: " + face.problem());
    return true;
}

const Typeface& Typeface::regular() {
    static const Typeface face(Font::uiFontFile());
    // The initialiser of a local static runs once, so a missing font is logged on the first call
    // and not again. It has to follow face, which it reads.
    [[maybe_unused]] static const bool reported = reportMissing(face);
    return face;
}

const Typeface& Typeface::bold() {
    static const Typeface face(Font::uiBoldFontFile());
    [[maybe_unused]] static const bool reported = reportMissing(face);
    return face;
}

bool Typeface::valid() const { return font_ != nullptr; }
float Typeface::ascent(float size) const { return font_ ? ascent_ * size : 0; }
float Typeface::descent(float size) const { return font_ ? descent_ * size : 0; }
float Typeface::capHeight(float size) const { return font_ ? capHeight_ * size : 0; }

// Tracking goes between letters, not after the last: three glyphs advancing 10 with tracking 2 and
// no kerning give 34. This is the pen's travel, which can differ from the width of the inked
// pixels.
float Typeface::width(std::string_view line, float size, float tracking) const {
    if (!font_) return 0;
    std::vector<char32_t> codepoints;
    decodeUtf8(line, codepoints);
    float pen = 0;
    int previous = 0;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const int glyph = font_->glyphFor(codepoints[i]);
        if (i > 0) pen += font_->kerning(previous, glyph, size) + tracking;
        pen += font_->advance(glyph, size);
        previous = glyph;
    }
    return pen;
}

// Fills lines greedily and breaks at spaces alone; runs of spaces shrink to one. With a limit of
// 100, words of 40, 50 and 30 and a space of 5, the first two make 95 and the third starts a new
// line.
std::vector<std::string> Typeface::wrap(std::string_view text, float size, float maxWidth, float tracking) const {
    std::vector<std::string> lines;
    std::string current;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string_view word = text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
        at = space == std::string_view::npos ? text.size() : space + 1;
        if (word.empty()) continue;
        const std::string joined = current.empty() ? std::string(word) : current + " " + std::string(word);
        // A word wider than the limit gets a line of its own, uncut. The check on current also
        // prevents an empty first line.
        if (!current.empty() && width(joined, size, tracking) > maxWidth) {
            lines.push_back(current);
            current = std::string(word);
        } else {
            current = joined;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

CoverageMask Typeface::renderLine(std::string_view line, float size, float tracking) const {
    if (!font_ || line.empty()) return {};
    std::vector<char32_t> codepoints;
    decodeUtf8(line, codepoints);

    // First the glyph boxes around the pen (whole pixels, y down), so the mask is allocated once.
    // Each glyph is drawn at the pen's own fraction of a pixel, so kerned and tracked text keeps its
    // spacing instead of snapping to whole pixels.
    struct Placed { int glyph; Font::GlyphBox box; float shift; int penX; };
    std::vector<Placed> placed;
    float pen = 0;
    int previous = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const int glyph = font_->glyphFor(codepoints[i]);
        if (i > 0) pen += font_->kerning(previous, glyph, size) + tracking;
        // floor, unlike a cast alone, keeps the shift from 0 up to 1 when negative tracking or
        // kerning pulls the pen left: -0.25 becomes pixel -1 with shift 0.75.
        const int penX = static_cast<int>(std::floor(pen));
        const float shift = pen - static_cast<float>(penX);
        const Placed p{glyph, font_->glyphBox(glyph, size, shift), shift, penX};
        // Glyphs without ink, such as spaces, are not placed but still move the pen. The first box
        // sets the limits outright, so the mask does not stretch to include (0, 0).
        if (p.box.width() > 0 && p.box.height() > 0) {
            if (placed.empty()) {
                minX = penX + p.box.x0; minY = p.box.y0; maxX = penX + p.box.x1; maxY = p.box.y1;
            } else {
                minX = std::min(minX, penX + p.box.x0); minY = std::min(minY, p.box.y0);
                maxX = std::max(maxX, penX + p.box.x1); maxY = std::max(maxY, p.box.y1);
            }
            placed.push_back(p);
        }
        pen += font_->advance(glyph, size);
        previous = glyph;
    }
    if (placed.empty()) return {};

    CoverageMask mask(maxX - minX, maxY - minY, Vector2{static_cast<float>(minX), static_cast<float>(minY)});
    std::vector<std::uint8_t> glyphPixels;
    for (const Placed& p : placed) {
        const int w = p.box.width(), h = p.box.height();
        glyphPixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        // Size and shift must match those given to glyphBox(), since the buffer has that box's
        // dimensions.
        font_->rasterise(p.glyph, size, glyphPixels.data(), w, h, w, p.shift);
        const int ox = p.penX + p.box.x0 - minX, oy = p.box.y0 - minY;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto& v = mask.values[static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(mask.width) +
                                      static_cast<std::size_t>(ox + x)];
                // Close letters can overlap, so their coverage is added and capped: 200 + 100
                // gives 255. The sum is made in int, so it cannot wrap before the cap.
                v = static_cast<std::uint8_t>(std::min(255, v + glyphPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]));
            }
    }
    return mask;
}

}  // namespace Art
