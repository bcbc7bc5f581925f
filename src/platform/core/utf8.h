// utf8.h: the one UTF-8 decoder, strict as RFC 3629 has it: overlong forms, surrogates and values past
// U+10FFFF are not characters. The text drawers show a bad byte as U+FFFD and go on at the next byte;
// the checks of stored text refuse the text at the first bad byte.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

struct Utf8Char {
    char32_t codepoint = 0;   // U+FFFD when not valid
    std::size_t length = 1;   // bytes taken: one when not valid
    bool valid = false;       // false: the byte starts no valid sequence (a real U+FFFD in the text is valid)
};

// The character that starts at byte `at` (< text.size()). Inline: the checks of stored text call it
// for every character of a file.
inline Utf8Char decodeUtf8At(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return {c, 1, true};
    std::size_t length = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { length = 2; cp = c & 0x1Fu; }
    else if ((c & 0xF0) == 0xE0) { length = 3; cp = c & 0x0Fu; }
    else if ((c & 0xF8) == 0xF0) { length = 4; cp = c & 0x07u; }
    constexpr Utf8Char bad{U'\uFFFD', 1, false};
    if (length == 0 || text.size() - at < length) return bad;
    for (std::size_t k = 1; k < length; ++k) {
        const auto cc = static_cast<unsigned char>(text[at + k]);
        if ((cc & 0xC0) != 0x80) return bad;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    static constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};   // below it: an overlong form
    if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
    return {cp, length, true};
}

// Decodes the whole text into `out` (cleared first; its capacity is kept, so a caller that reuses it
// allocates nothing once it is large enough); a bad byte becomes U+FFFD.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);
