// The painter's typefaces: the fonts load, measure, wrap, and draw through bad UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paint/typeface.h"

namespace {

using namespace Art;

TEST(Typeface, TheFontsLoadAndMeasure) {
    ASSERT_TRUE(Typeface::bold().valid()) << Typeface::bold().problem();
    ASSERT_TRUE(Typeface::regular().valid()) << Typeface::regular().problem();
    const Typeface& face = Typeface::bold();
    EXPECT_GT(face.width("CLEAVE", 48), face.width("CLEAV", 48));
    EXPECT_NEAR(face.width("AB", 96), 2 * face.width("AB", 48), 1.0f);
    EXPECT_GT(face.width("AB", 48, 10), face.width("AB", 48) + 9.9f);   // tracking between the two
    EXPECT_NEAR(face.capHeight(100), 72.9f, 1.5f);                     // DejaVu's capitals
    EXPECT_EQ(face.wrap("Effective Break Through", 48, face.width("Effective Break", 48) + 1),
              (std::vector<std::string>{"Effective Break", "Through"}));
    EXPECT_EQ(face.wrap("Unbreakable", 48, 10), (std::vector<std::string>{"Unbreakable"}));
}

TEST(Typeface, MalformedUtf8DrawsAReplacementInsteadOfStopping) {
    const Typeface& face = Typeface::bold();
    const std::string broken = std::string("A") + static_cast<char>(0xC3) + "B";   // a lead byte without its follower
    EXPECT_GT(face.width(broken, 40), face.width("AB", 40));
    EXPECT_FALSE(face.renderLine(broken, 40).empty());
}

}  // namespace
