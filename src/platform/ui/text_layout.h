// text_layout.h: where each glyph of a UI text goes: lines broken at '\n' and wrapped at spaces to
// the rect's width (a word wider than the rect stays whole), each line aligned in the rect, pens on
// whole pixels so glyphs land crisp. Lines that do not fit the rect's height still show.
#pragma once
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

struct PlacedGlyph {
    int glyph = 0;
    float x = 0;   // the pen on the baseline, screen pixels (origin bottom left, y up)
    float y = 0;
};

class TextLayout {
public:
    // Appends the placed glyphs of `utf8` (bad bytes show as U+FFFD) to `out`; blanks place nothing.
    // Keeps its scratch lists between calls, so laying out the same texts again allocates nothing.
    void layout(const Font& font, std::string_view utf8, int pixelSize, const ScreenRect& rect,
                TextAlignment alignment, std::vector<PlacedGlyph>& out);

    int lineCount() const { return static_cast<int>(lines_.size()); }   // of the last layout

private:
    struct Line {
        std::size_t begin = 0, end = 0;   // into glyphs_
        float width = 0;
    };
    std::vector<char32_t> codepoints_;
    std::vector<int> glyphs_;
    std::vector<float> advances_;   // each glyph's advance plus the kerning toward the next
    std::vector<Line> lines_;
};
