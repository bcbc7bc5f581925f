// The UTF-8 decoder: characters, and each bad byte as U+FFFD, told apart from a real U+FFFD.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/utf8.h"

namespace {

// Runs the decoder over good and broken byte sequences, first as whole strings and then one
// character at a time. A broken sequence costs one U+FFFD per byte, so a three-byte surrogate
// gives three of them.
TEST(Utf8, BadBytesBecomeTheReplacementCharacter) {
    struct Case {
        std::string bytes;
        std::u32string want;
    };
    const Case cases[] = {
        {"A\xC3\xA9", U"A\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
        {"\xC3", U"\uFFFD"},                   // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},         // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // a surrogate
        {"\xFF" "a", U"\uFFFDa"},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> out;
        decodeUtf8(c.bytes, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.want);
    }
}

TEST(Utf8, ACharacterSaysHowManyBytesItTookAndWhetherItWasValid) {
    struct Case {
        const char* what;
        // A view carries its own length, which lets the NUL case hold one zero byte; built from a
        // plain literal it would be empty.
        std::string_view bytes;
        Utf8Char want;
    };
    const Case cases[] = {
        {"a real replacement character", "\xEF\xBF\xBD", {U'\uFFFD', 3, true}},
        {"the last character", "\xF4\x8F\xBF\xBF", {U'\U0010FFFF', 4, true}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {U'\uFFFD', 1, false}},
        {"overlong NUL", "\xC0\x80", {U'\uFFFD', 1, false}},
        {"a lone follower", "\x80", {U'\uFFFD', 1, false}},
        {"NUL", std::string_view("\0", 1), {0, 1, true}},
    };
    for (const Case& c : cases) {
        const Utf8Char got = decodeUtf8At(c.bytes, 0);
        EXPECT_EQ(got.codepoint, c.want.codepoint) << c.what;
        EXPECT_EQ(got.length, c.want.length) << c.what;
        // Only this flag and the length tell a real U+FFFD (3 bytes, valid) from a bad byte (1
        // byte, not valid).
        EXPECT_EQ(got.valid, c.want.valid) << c.what;
    }
}

}  // namespace
