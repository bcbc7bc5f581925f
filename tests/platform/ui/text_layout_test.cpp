// Text layout with the UI font: alignment in the rect, wrapping at spaces, line breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace {

// Loads the UI font once per test, lays text out into a given rect, and judges the outcome by the
// placed glyphs and by the layout's line count. The tests call lay() to get pens and then ink() to
// turn those pens into one bounding rect that can be compared with the target. Both helpers share
// the font and a single TextLayout, so a line count read from it belongs to the latest lay() call.
class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body, which is why the helpers and
    // tests use the font without checking it again.
    void SetUp() override {
        std::string error;
        font = Font::load(Font::uiFontFile(), error);
        ASSERT_NE(font, nullptr) << error;
    }
    std::vector<PlacedGlyph> lay(const std::string& text, ScreenRect rect, TextAlignment a, int px = 40) {
        std::vector<PlacedGlyph> out;
        layout.layout(*font, text, px, rect, a, out);
        return out;
    }
    // The ink's extent: the glyph boxes around their pens, y up.
    ScreenRect ink(const std::vector<PlacedGlyph>& glyphs, int px = 40) {
        // The bounds start inside out so that the first glyph replaces all four. With no glyphs
        // they stay that way and the width comes out as -2e9, so callers need text that leaves
        // ink.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const PlacedGlyph& g : glyphs) {
            const Font::GlyphBox b = font->glyphBox(g.glyph, static_cast<float>(px));
            x0 = std::min(x0, g.x + static_cast<float>(b.x0));
            x1 = std::max(x1, g.x + static_cast<float>(b.x1));
            // Glyph boxes count y downwards from the pen while the screen counts upwards, so b.y1
            // gives the lower edge. A pen at 100 with a box from -28 to 0 covers 100 to 128.
            y0 = std::min(y0, g.y - static_cast<float>(b.y1));
            y1 = std::max(y1, g.y - static_cast<float>(b.y0));
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    std::unique_ptr<Font> font;
    TextLayout layout;
};

}  // namespace

TEST_F(TextLayoutTest, EachAlignmentPutsTheTextAtItsPlaceInTheRect) {
    const ScreenRect rect{100, 200, 400, 300};
    const float slack = 8;   // side bearings and the space above the digits inside the line
    struct Case {
        TextAlignment a;
        int column, row;   // 0 left / lower ... as the checks below read them
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0, 2},  {TextAlignment::UpperCenter, 1, 2}, {TextAlignment::UpperRight, 2, 2},
        {TextAlignment::MiddleLeft, 0, 1}, {TextAlignment::MiddleCenter, 1, 1}, {TextAlignment::MiddleRight, 2, 1},
        {TextAlignment::LowerLeft, 0, 0},  {TextAlignment::LowerCenter, 1, 0}, {TextAlignment::LowerRight, 2, 0},
    };
    for (const Case& c : cases) {
        const ScreenRect box = ink(lay("42", rect, c.a));
        const std::string what = "alignment " + std::to_string(static_cast<int>(c.a));
        if (c.column == 0) {
            EXPECT_NEAR(box.x, rect.x, slack) << what;
        }
        if (c.column == 1) {
            // The rect runs from 100 to 500, so its middle is 300 and the ink's middle must fall
            // between 298 and 302.
            EXPECT_NEAR(box.center().x, rect.center().x, 2) << what;
        }
        if (c.column == 2) {
            EXPECT_NEAR(box.x + box.width, rect.x + rect.width, slack) << what;
        }
        if (c.row == 2) {
            // The rect's top is 200 + 300 = 500. The ink may stop up to 12 short of it, and the
            // contains check below rules out passing it.
            EXPECT_NEAR(box.y + box.height, rect.y + rect.height, slack + 4) << what;
        }
        if (c.row == 1) {
            EXPECT_NEAR(box.center().y, rect.center().y, slack) << what;
        }
        if (c.row == 0) {
            EXPECT_NEAR(box.y, rect.y, slack + 4) << what;
        }
        EXPECT_TRUE(rect.contains(box.min()) && rect.contains(box.max())) << what;
    }
}

TEST_F(TextLayoutTest, PensSitOnWholePixels) {
    // The fractional origin matters: whole pens could come from a whole-numbered rect without any
    // rounding.
    for (const PlacedGlyph& g : lay("Score 1234", {0.3f, 10.7f, 500, 80}, TextAlignment::MiddleCenter)) {
        EXPECT_EQ(g.x, std::round(g.x));
        EXPECT_EQ(g.y, std::round(g.y));
    }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpacesToTheRectsWidth) {
    // Rounded because baselines sit on whole pixels, which lets the spacing below be compared
    // exactly.
    const float lineHeight = std::round(font->lineMetrics(40).lineHeight);
    auto baselines = [](const std::vector<PlacedGlyph>& glyphs) {
        std::vector<float> ys;
        // Records y only when it changes, so glyphs must arrive line by line; eleven glyphs on two
        // lines give two entries.
        for (const PlacedGlyph& g : glyphs)
            if (ys.empty() || ys.back() != g.y) ys.push_back(g.y);
        return ys;
    };
    // A rect a little wider than "one two" (a rect of width 0 does not wrap) takes "three" to a second line.
    const float twoWords = ink(lay("one two", {0, 0, 0, 400}, TextAlignment::UpperLeft)).width;
    const float width = twoWords + 20;
    const auto wrapped = lay("one two three", {0, 0, width, 400}, TextAlignment::UpperLeft);
    EXPECT_EQ(layout.lineCount(), 2);
    EXPECT_LE(ink(wrapped).width, width);
    EXPECT_EQ(wrapped.size(), 11u) << "spaces place nothing";
    const auto lines = baselines(wrapped);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0] - lines[1], lineHeight);

    lay("a\n\nb", {0, 0, 400, 400}, TextAlignment::UpperLeft);
    // The count comes from the layout because the empty line places no glyph, so the baselines
    // alone would show two lines.
    EXPECT_EQ(layout.lineCount(), 3) << "an empty line between";
    // A word wider than the rect stays whole on its own line.
    const auto whole = lay("incomprehensibilities", {0, 0, 50, 400}, TextAlignment::UpperLeft);
    EXPECT_EQ(layout.lineCount(), 1);
    EXPECT_EQ(whole.size(), 21u);
}

