/*
 * Loads a TrueType font with stb_truetype, measures and wraps text in it, and rasterises a single
 * line into a coverage mask. The constructor reads the file and either fills impl_ or leaves it
 * null with the reason in problem_; the measuring and drawing methods test impl_ and fall back to
 * zero or an empty mask. Text passes through codepoints(), then a pen walks the glyphs adding
 * kerning, tracking and advances. width() and renderLine() each do that walk themselves, so a
 * change to the spacing in one must be made in the other, or measured and drawn text drift apart.
 */
#include "scenes/art/typeface.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log/log.h"

// stb_truetype is third-party C compiled here as C++. STBTT_STATIC keeps its functions private to this
// file, so they never meet the copy that the window backend's text drawing compiles.
#define STBTT_STATIC 1
#define STB_TRUETYPE_IMPLEMENTATION 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#ifndef CLEAVE_FONT_DIR
#define CLEAVE_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace Art {

struct Typeface::Impl {
    std::vector<unsigned char> bytes;   // stb reads the font in place: it lives as long as the info
    stbtt_fontinfo info{};
    // Multiplying by a pixel size gives pixels. Font coordinates run y up here, so descent is
    // normally negative.
    float ascent = 0, descent = 0, capHeight = 0;   // per em
    float unitsPerEm = 1;
};

namespace {

// Decodes UTF-8; a malformed byte reads as U+FFFD and the walk goes on at the next byte.
std::vector<char32_t> codepoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence, such as a stray continuation byte.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The length test comes before the loop below reads ahead, so a sequence cut off by the
        // end of the text never reads past it.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C3 A9, extra is 1, C3 & 1F gives
        // 3, and 3 << 6 | 29 gives U+00E9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

Typeface::Typeface(const char* fileName) {
    const std::filesystem::path file = std::filesystem::path(CLEAVE_FONT_DIR) / fileName;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem_ = "there is no readable font at " + file.string() + " (Debian: install fonts-dejavu-core)";
        return;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb is given only a pointer, not a length, so very short files are turned away before it
    // looks at the header.
    if (impl->bytes.size() < 12 || stbtt_GetNumberOfFonts(impl->bytes.data()) < 1) {
        problem_ = file.string() + " is not a TrueType font";
        return;
    }
    const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
        problem_ = file.string() + " is a TrueType font that cannot be read";
        return;
    }
    // The scale for an em of one pixel turns font units into fractions of an em, so the metrics
    // can be kept once for every size.
    const float em = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    impl->ascent = static_cast<float>(asc) * em;
    impl->descent = static_cast<float>(desc) * em;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The top of the flat-topped H serves as the capital height; without an outline for it, three
    // quarters of the ascent is used.
    if (stbtt_GetCodepointBox(&impl->info, 'H', &x0, &y0, &x1, &y1)) impl->capHeight = static_cast<float>(y1) * em;
    else impl->capHeight = impl->ascent * 0.75f;
    // Set only after every check has passed, so a non-null impl_ means a usable font. Moving the
    // pointer leaves the Impl where it is on the heap, so the address of the bytes that info holds
    // stays good.
    impl_ = std::move(impl);
}

Typeface::~Typeface() = default;

// A missing font is said once, when the typeface is first used: the pictures are still made, without
// their words.
static bool reportMissing(const Typeface& face) {
    if (!face.valid()) Log::line("pictures are made without their texts: " + face.problem());
    return true;
}

const Typeface& Typeface::regular() {
    static const Typeface face("DejaVuSans.ttf");
    // Being a function-local static, this runs reportMissing once, and it must follow face, which
    // it reads.
    [[maybe_unused]] static const bool reported = reportMissing(face);
    return face;
}

const Typeface& Typeface::bold() {
    static const Typeface face("DejaVuSans-Bold.ttf");
    [[maybe_unused]] static const bool reported = reportMissing(face);
    return face;
}

bool Typeface::valid() const { return impl_ != nullptr; }
float Typeface::ascent(float size) const { return impl_ ? impl_->ascent * size : 0; }
float Typeface::descent(float size) const { return impl_ ? impl_->descent * size : 0; }
float Typeface::capHeight(float size) const { return impl_ ? impl_->capHeight * size : 0; }

// Returns the pen's total advance, not the extent of the ink. Tracking goes between glyphs only:
// three codepoints with a tracking of 2 add 4.
float Typeface::width(std::string_view line, float size, float tracking) const {
    if (!impl_) return 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
    float pen = 0;
    int previous = 0;
    const auto cps = codepoints(line);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cps[i]));
        if (i > 0) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, previous, glyph)) * scale + tracking;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        previous = glyph;
    }
    return pen;
}

// Fills lines greedily and breaks only at spaces; runs of spaces collapse to one. A word wider
// than maxWidth is not split but gets a line to itself. Without a font width() is 0, so for any
// non-negative maxWidth the whole text stays on one line.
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
        // The joined text is measured afresh, so the space and the kerning around it count. The
        // empty test keeps an overlong first word from pushing a blank line.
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

// Works in two passes: place the glyphs and find their common box, then draw them into it. The
// mask's offset is its top-left corner relative to the pen's start on the baseline, so its y is
// usually negative.
CoverageMask Typeface::renderLine(std::string_view line, float size, float tracking) const {
    if (!impl_ || line.empty()) return {};
    const stbtt_fontinfo* info = &impl_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(info, size);
    const auto cps = codepoints(line);

    // First the glyph boxes around the pen (whole pixels, y down), so the mask is allocated once.
    struct Placed { int glyph; int x0, y0, x1, y1; float shift; int penX; };
    std::vector<Placed> placed;
    float pen = 0;
    int previous = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const int glyph = stbtt_FindGlyphIndex(info, static_cast<int>(cps[i]));
        if (i > 0) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(info, previous, glyph)) * scale + tracking;
        // The pen is split into a whole pixel and a fraction that stb renders into the glyph.
        // Floor keeps the fraction in 0 to 1 even left of the start: -0.25 becomes pixel -1 with
        // shift 0.75, where a plain cast would give 0 and -0.25.
        const int penX = static_cast<int>(std::floor(pen));
        const float shift = pen - static_cast<float>(penX);
        Placed p{glyph, 0, 0, 0, 0, shift, penX};
        stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, shift, 0, &p.x0, &p.y0, &p.x1, &p.y1);
        // Glyphs without ink, such as a space, are not placed but still advance the pen below.
        if (p.x1 > p.x0 && p.y1 > p.y0) {
            // The first inked glyph sets the bounds outright; merging it with the initial zeros
            // would stretch the box to the origin.
            if (placed.empty()) {
                minX = penX + p.x0; minY = p.y0; maxX = penX + p.x1; maxY = p.y1;
            } else {
                minX = std::min(minX, penX + p.x0); minY = std::min(minY, p.y0);
                maxX = std::max(maxX, penX + p.x1); maxY = std::max(maxY, p.y1);
            }
            placed.push_back(p);
        }
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        previous = glyph;
    }
    // A line of nothing but spaces ends here with an empty mask.
    if (placed.empty()) return {};

    CoverageMask mask(maxX - minX, maxY - minY, Vector2{static_cast<float>(minX), static_cast<float>(minY)});
    std::vector<unsigned char> glyphPixels;
    for (const Placed& p : placed) {
        const int w = p.x1 - p.x0, h = p.y1 - p.y0;
        glyphPixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_MakeGlyphBitmapSubpixel(info, glyphPixels.data(), w, h, w, scale, scale, p.shift, 0, p.glyph);
        // Subtracting the minimum makes the offsets non-negative, and the box spans every placed
        // glyph, so the writes below stay inside the mask.
        const int ox = p.penX + p.x0 - minX, oy = p.y0 - minY;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto& v = mask.values[static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(mask.width) +
                                      static_cast<std::size_t>(ox + x)];
                // Neighbouring boxes may overlap, so coverage is added rather than overwritten,
                // and capped: 200 + 100 is stored as 255 instead of wrapping to 44.
                v = static_cast<std::uint8_t>(std::min(255, v + glyphPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]));
            }
    }
    return mask;
}

}  // namespace Art
