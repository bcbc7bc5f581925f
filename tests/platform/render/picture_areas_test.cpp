// The parts of a picture a filtered sample can find colour in: every texel near one that is not clear is
// in them, nothing else is needed, and the clear middle of a frame stays out.
#include "platform/render/picture_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using Painter = std::function<bool(int x, int y)>;   // true: the texel is not clear

Picture painted(int w, int h, const Painter& inked) {
    Picture p(w, h, Color32{255, 255, 255, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inked(x, y)) p.setPixel(x, y, Color32{200, 100, 50, 1});   // the faintest ink counts
    return p;
}

// Whether a texel lies within `reach` of an inked one along both axes.
bool nearInk(const Picture& p, int x, int y, int reach) {
    for (int v = std::max(0, y - reach); v <= std::min(p.height() - 1, y + reach); ++v)
        for (int u = std::max(0, x - reach); u <= std::min(p.width() - 1, x + reach); ++u)
            if (p.pixel(u, v).a != 0) return true;
    return false;
}

int inside(const std::vector<TexelRect>& areas, int x, int y) {
    int n = 0;
    for (const TexelRect& r : areas) n += x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
    return n;
}

}   // namespace

TEST(PictureCover, AreasHoldEveryTexelNearInkOnceAndStayInThePicture) {
    const struct {
        const char* name;
        int w, h;
        Painter inked;
    } pictures[] = {
        {"frame", 70, 29, [](int x, int y) { return x < 3 || y < 3 || x >= 67 || y >= 26; }},
        {"disc", 40, 40, [](int x, int y) { return std::hypot(x - 19.5, y - 19.5) < 18; }},
        {"ring", 33, 33,
         [](int x, int y) {
             const double r = std::hypot(x - 16, y - 16);
             return r > 9 && r < 14;
         }},
        {"corner dot", 20, 12, [](int x, int y) { return x == 19 && y == 0; }},
        {"all inked", 9, 17, [](int, int) { return true; }},
        {"stripes", 200, 8, [](int x, int) { return x % 16 == 0; }},   // more runs than allowed: one box
        {"one texel", 1, 1, [](int, int) { return true; }},
    };
    for (const auto& c : pictures) {
        const Picture p = painted(c.w, c.h, c.inked);
        const PictureCover cover(p);
        for (const int reach : {0, 1, 4, 11, 40}) {
            const std::string where = std::string(c.name) + ", reach " + std::to_string(reach);
            std::vector<TexelRect> areas;
            cover.areas(reach, 8, areas);
            EXPECT_LE(areas.size(), 8u) << where;
            for (const TexelRect& r : areas) {
                EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= c.w && r.y1 <= c.h && r.x0 < r.x1 && r.y0 < r.y1)
                    << where << ": [" << r.x0 << ", " << r.x1 << ") x [" << r.y0 << ", " << r.y1 << ")";
            }
            int missed = 0, twice = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const int n = inside(areas, x, y);
                    missed += nearInk(p, x, y, reach) && n == 0;
                    twice += n > 1;
                }
            EXPECT_EQ(missed, 0) << where << ": texels near ink left out";
            EXPECT_EQ(twice, 0) << where << ": texels in two areas (drawn twice)";
        }
    }
}

TEST(PictureCover, AFramesClearMiddleIsLeftOutWhereThatOutweighsTheEdgesAdded) {
    // 160 x 80, a border of 3 texels: at reach 1 the cells of the border alone, as four rectangles (the
    // bottom and top rows of cells, the left and right columns between them).
    const Picture frame = painted(160, 80, [](int x, int y) { return x < 3 || y < 3 || x >= 157 || y >= 77; });
    std::vector<TexelRect> areas;
    PictureCover(frame).areas(1, 24, areas);
    const std::vector<TexelRect> expected = {{0, 0, 160, 8}, {0, 8, 8, 72}, {152, 8, 160, 72}, {0, 72, 160, 80}};
    EXPECT_EQ(areas, expected);
    // Reaching 6 texels the next cells in are needed too; reaching 40, the whole picture.
    PictureCover(frame).areas(6, 24, areas);
    EXPECT_EQ(areas, (std::vector<TexelRect>{{0, 0, 160, 16}, {0, 16, 16, 64}, {144, 16, 160, 64}, {0, 64, 160, 80}}));
    PictureCover(frame).areas(40, 24, areas);
    EXPECT_EQ(areas, (std::vector<TexelRect>{{0, 0, 160, 80}}));
    // Too many parts allowed for: the box around them.
    PictureCover(frame).areas(1, 3, areas);
    EXPECT_EQ(areas, (std::vector<TexelRect>{{0, 0, 160, 80}}));

    // The same frame at half the size leaves out less than its four parts' edges would add: one box. So
    // does a bar with clear corners, whose ragged rows of cells join into one rectangle anyway.
    PictureCover(painted(80, 40, [](int x, int y) {
        return x < 3 || y < 3 || x >= 77 || y >= 37;
    })).areas(1, 24, areas);
    EXPECT_EQ(areas, (std::vector<TexelRect>{{0, 0, 80, 40}}));
    const Picture bar = painted(200, 40, [](int x, int y) { return std::min(x, 199 - x) + std::min(y, 39 - y) > 12; });
    PictureCover(bar).areas(1, 24, areas);
    EXPECT_EQ(areas, (std::vector<TexelRect>{{0, 0, 200, 40}}));
    // Ink in one corner only: the box around its cells.
    PictureCover(painted(64, 64, [](int x, int y) { return x > 50 && y > 55; })).areas(1, 24, areas);
    EXPECT_EQ(areas, (std::vector<TexelRect>{{48, 48, 64, 64}}));

    PictureCover(painted(30, 30, [](int, int) { return false; })).areas(5, 24, areas);
    EXPECT_TRUE(areas.empty());
    PictureCover(Picture()).areas(1, 24, areas);
    EXPECT_TRUE(areas.empty());
}

TEST(SampleReach, OneTexelUnshrunkThenFiveWidthsOfTheDeepestLevelRead) {
    const struct {
        float texelsPerPixel;
        int reach;
    } cases[] = {{0.25f, 1}, {1.0f, 1},  {1.04f, 11}, {1.9f, 11},
                 {2.0f, 21}, {3.9f, 21}, {4.0f, 41},  {std::nanf(""), 1}};
    for (const auto& c : cases) EXPECT_EQ(sampleReach(c.texelsPerPixel), c.reach) << c.texelsPerPixel;
}
