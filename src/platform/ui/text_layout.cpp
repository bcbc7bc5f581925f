/*
 * Lays a string out in three passes: characters become glyph indices and advances, a greedy scan
 * cuts them into index ranges, and the ranges are placed in the rect from the top line down.
 * codepoints_, glyphs_ and advances_ stay parallel, so one index means the same character in the
 * three lists. A newline keeps its slot as glyph -1 with advance 0, and the scan ends a line
 * there.
 */
#include "platform/ui/text_layout.h"

#include <cmath>

#include "platform/core/utf8.h"

void TextLayout::layout(const Font& font, std::string_view utf8, int pixelSize, const ScreenRect& rect,
                        TextAlignment alignment, std::vector<PlacedGlyph>& out) {
    // Cleared before the size check, so lineCount() gives 0 after a size of 0 or less.
    lines_.clear();
    if (pixelSize <= 0) return;
    decodeUtf8(utf8, codepoints_);
    glyphs_.clear();
    advances_.clear();
    for (char32_t cp : codepoints_) glyphs_.push_back(cp == U'\n' ? -1 : font.glyphFor(cp == U'\t' ? U' ' : cp));
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        if (glyphs_[i] < 0) {
            advances_.push_back(0);
            continue;
        }
        float a = font.advance(glyphs_[i], static_cast<float>(pixelSize));
        if (i + 1 < glyphs_.size() && glyphs_[i + 1] >= 0)
            a += font.kerning(glyphs_[i], glyphs_[i + 1], static_cast<float>(pixelSize));
        advances_.push_back(a);
    }

    // Greedy wrapping: a line ends at '\n', or at the last space before the glyph that overflows.
    const bool wrap = rect.width > 0;
    const float maxWidth = rect.width + 0.5f;
    auto isSpace = [&](std::size_t i) { return codepoints_[i] == U' ' || codepoints_[i] == U'\t'; };
    std::size_t start = 0;
    // The bound is inclusive: an empty text still yields one empty line and "a\n" yields two, so
    // lines_.size() - 1 below cannot wrap round. A last line leaves next at size + 1, which ends
    // the loop.
    while (start <= glyphs_.size()) {
        float width = 0;
        std::size_t i = start;
        std::size_t breakAt = std::string_view::npos;   // a space where the line may end
        std::size_t end = glyphs_.size();
        std::size_t next = glyphs_.size() + 1;
        for (; i < glyphs_.size(); ++i) {
            if (glyphs_[i] < 0) {
                end = i;
                next = i + 1;
                break;
            }
            if (isSpace(i)) {
                if (i > start) breakAt = i;
            }
            else if (wrap && width + advances_[i] > maxWidth && breakAt != std::string_view::npos) {
                // With advances of 10 and a rect 50 wide, "aaa bbb" overflows at index 5 (60 >
                // 50.5): this line is [0, 3), 30 wide, and the next starts at 4.
                end = breakAt;
                next = breakAt + 1;
                while (next < glyphs_.size() && isSpace(next)) ++next;
                break;
            }
            width += advances_[i];
        }
        // Trailing spaces take no room in the alignment.
        std::size_t trimmed = end;
        while (trimmed > start && isSpace(trimmed - 1)) --trimmed;
        float lineWidth = 0;
        for (std::size_t k = start; k < trimmed; ++k) lineWidth += advances_[k];
        lines_.push_back({start, trimmed, lineWidth});
        start = next;
    }

    const Font::LineMetrics m = font.lineMetrics(static_cast<float>(pixelSize));
    const float blockHeight = m.lineHeight * static_cast<float>(lines_.size() - 1) + (m.ascent - m.descent);
    // Value 5, for instance, gives column 2 and row 1: right, middle.
    const int column = static_cast<int>(alignment) % 3;   // left, centre, right
    const int row = static_cast<int>(alignment) / 3;      // upper, middle, lower
    float top = 0;
    if (row == 0) top = rect.y + rect.height;
    else if (row == 1) top = rect.y + (rect.height + blockHeight) * 0.5f;
    else top = rect.y + blockHeight;
    float baseline = std::round(top - m.ascent);
    for (const Line& line : lines_) {
        float pen = rect.x;
        if (column == 1) pen = rect.x + (rect.width - line.width) * 0.5f;
        else if (column == 2) pen = rect.x + rect.width - line.width;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            // The output is rounded but pen keeps its fraction, so rounding errors do not add up
            // along a line.
            if (!isSpace(k)) out.push_back({glyphs_[k], std::round(pen), baseline});
            pen += advances_[k];
        }
        baseline -= std::round(m.lineHeight);
    }
}
