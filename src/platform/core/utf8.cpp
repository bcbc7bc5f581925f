/*
 * Decodes text one character at a time; a bad byte still has length 1, so the loop moves on.
 */
#include "platform/core/utf8.h"

void decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decodeUtf8At(text, i);
        out.push_back(c.codepoint);
        i += c.length;
    }
}
