/*
 * Splits a URL query at each '&' and each part at its first '=', and only then decodes the two
 * halves, so an escaped %26 or %3D stays inside its value. Parts are handled left to right; the
 * first one refused ends the parse with an error in place of the arguments gathered so far.
 */
#include "platform/app/web_query.h"

#include <algorithm>
#include <charconv>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a '%' not followed by two hex digits stands for itself, as browsers read it.
std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, 'A'; the loop's own step then passes the last digit.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Runs on the decoded key: "a%3Db" becomes "a=b" and is refused, since its '=' would move the
// split between name and value.
bool isKey(const std::string& key) {
    return !key.empty() && key.front() != '-' && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}   // namespace

WebQuery parseWebQuery(std::string_view query) {
    WebQuery result;
    result.arguments.emplace_back("cleave");
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    // Drops whatever earlier parts added, keeping just the first argument, which must already be
    // there.
    auto fail = [&result](std::string message) {
        result.arguments.resize(1);
        result.fixedRate = false;
        result.framesPerCallback = 1;
        result.error = std::move(message);
        return result;
    };
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;   // "a&&b", a trailing '&'
        const std::size_t eq = part.find('=');
        const std::string key = decode(part.substr(0, eq));
        // Keeps "a=" apart from "a": they become "--a=" and "--a".
        const bool hasValue = eq != std::string_view::npos;
        const std::string value = hasValue ? decode(part.substr(eq + 1)) : std::string();
        if (!isKey(key))
            return fail("page: \"" + key +
                        "\" is not an option name (lower-case letters, digits and dashes, as "
                        "the command line's options without their dashes)");
        if (key == "data-dir" || key == "assets" || key == "log")
            return fail("page: \"" + key +
                        "\" cannot be set in the page: it keeps its records in the browser's "
                        "storage, carries its own assets and logs to the console");
        if (key == "frames-per-callback") {
            int frames = 0;
            // The end check refuses "12x", where parsing stops after 12; an empty or overflowing
            // value sets ec.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
            if (ec != std::errc() || end != value.data() + value.size() || frames < 1 || frames > 10000)
                return fail("page: frames-per-callback must be a whole number from 1 to 10000, not \"" + value + "\"");
            result.framesPerCallback = frames;
            continue;
        }
        // Sets the flag and still passes the option on, so its value is not checked here.
        if (key == "frame-rate") result.fixedRate = true;
        std::string argument = "--" + key;
        if (hasValue) argument.append("=").append(value);
        result.arguments.push_back(std::move(argument));
    }
    return result;
}
