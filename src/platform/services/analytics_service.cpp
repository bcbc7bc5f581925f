/*
 * Checks custom events, limits how many are stored in a sliding window and appends the accepted
 * ones to the analytics store. The customEvent overloads all meet in handle, which runs check,
 * rateLimited, insert and countEvent in that order and stops at the first refusal. Only a stored
 * event takes a place in the window, so refused or failed ones cost the caller nothing. Values
 * have two text forms: a 7-digit one that the size limit measures, and a JSON one that is stored.
 */
#include "platform/services/analytics_service.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/core/utf8.h"
#include "platform/log/log.h"

namespace fs = std::filesystem;

namespace {

// --- text checks ---------------------------------------------------------------------------------------

// Code points of valid UTF-8 free of control characters (C0, DEL, C1), or none when the text is
// not that.
std::optional<std::size_t> cleanCharacters(std::string_view s) {
    // `i` advances by bytes and `count` by code points: a two-byte letter such as "é" adds 2 to
    // the first and 1 to the second.
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = decodeUtf8At(s, i);
        if (!c.valid) return std::nullopt;
        if (c.codepoint < 0x20 || (c.codepoint >= 0x7F && c.codepoint <= 0x9F)) return std::nullopt;
        ++count;
        i += c.length;
    }
    return count;
}

// The length is measured in characters, so 100 two-byte letters pass here yet take 200 bytes of
// the size limit in check.
bool validName(std::string_view s) {
    const auto n = cleanCharacters(s);
    return n && *n >= 1 && *n <= AnalyticsService::kMaxNameCharacters;
}

// Must format numbers exactly as appendValueText does, or the size limit would count a different
// text from the one valueText shows. The stack buffer avoids an allocation; an int needs at most
// 11 characters and a 7-digit float 13, as in "-1.234568e-38".
std::size_t valueTextBytes(const AnalyticsValue& v) {
    if (const auto* text = std::get_if<std::string>(&v)) return text->size();
    char buf[32];
    if (const auto* i = std::get_if<int>(&v)) return static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, *i).ptr - buf);
    return static_cast<std::size_t>(
        std::to_chars(buf, buf + sizeof buf, std::get<float>(v), std::chars_format::general, 7).ptr - buf);
}

// Escapes only quotes and backslashes. That is enough for valid JSON because check has already
// refused control characters and broken UTF-8; other UTF-8 bytes may stand in a JSON string as
// they are.
void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;   // control characters never get this far
    }
    out += '"';
}

}  // namespace

const char* toString(AnalyticsResult result) {
    switch (result) {
        case AnalyticsResult::Ok: return "Ok";
        case AnalyticsResult::NotInitialized: return "NotInitialized";
        case AnalyticsResult::AnalyticsDisabled: return "AnalyticsDisabled";
        case AnalyticsResult::TooManyItems: return "TooManyItems";
        case AnalyticsResult::SizeLimitReached: return "SizeLimitReached";
        case AnalyticsResult::TooManyRequests: return "TooManyRequests";
        case AnalyticsResult::InvalidData: return "InvalidData";
        case AnalyticsResult::UnsupportedPlatform: return "UnsupportedPlatform";
    }
    return "NotInitialized";
}

AnalyticsService::AnalyticsService(Disabled) : disabled_(true) {}

// The store is opened here, so usable() gives its answer from the first event on. The reserve lets
// JSON of up to 256 bytes be built without growing the buffer.
AnalyticsService::AnalyticsService(const fs::path& file, Clock clock)
    : file_(file), clock_(std::move(clock)), store_(AnalyticsStore::open(file)) {
    if (store_->usable()) scratch_.reserve(256);
}

AnalyticsService::~AnalyticsService() = default;

// --- text forms --------------------------------------------------------------------------------------

void AnalyticsService::appendValueText(std::string& out, const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        out += *text;
        return;
    }
    char buf[32];
    char* end = nullptr;
    if (const auto* i = std::get_if<int>(&value))
        end = std::to_chars(buf, buf + sizeof buf, *i).ptr;
    else
        end = std::to_chars(buf, buf + sizeof buf, std::get<float>(value), std::chars_format::general, 7).ptr;
    out.append(buf, end);
}

std::string AnalyticsService::valueText(const AnalyticsValue& value) {
    std::string out;
    appendValueText(out, value);
    return out;
}

std::string AnalyticsService::paramsJson(const AnalyticsParameters& parameters) {
    std::string out;
    appendParamsJson(out, parameters);
    return out;
}

// Appends to `out` without clearing it. The map is sorted by key, so equal parameters give the
// same text whatever order they were added in.
void AnalyticsService::appendParamsJson(std::string& out, const AnalyticsParameters& parameters) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, key);
        out += ':';
        if (const auto* text = std::get_if<std::string>(&value)) {
            appendJsonString(out, *text);
        } else if (std::holds_alternative<int>(value)) {
            appendValueText(out, value);
        } else {
            // The shortest text that reads back as the same float, marked as a real number.
            char buf[32];
            // 2.0f is written as "2" and becomes "2.0" below, while "0.5" and "1e+20" already show
            // that they are real numbers and stay as they are.
            const char* end = std::to_chars(buf, buf + sizeof buf, std::get<float>(value)).ptr;
            const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
            out += digits;
            if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
        }
    }
    out += '}';
}

// --- events ------------------------------------------------------------------------------------------

AnalyticsResult AnalyticsService::customEvent(std::string_view name) { return handle(name, nullptr, nullptr); }

AnalyticsResult AnalyticsService::customEvent(std::string_view name, const AnalyticsParameters& parameters) {
    return handle(name, &parameters, nullptr);
}

AnalyticsResult AnalyticsService::customEvent(std::string_view name, Vector3 position) {
    return handle(name, nullptr, &position);
}

// Changes nothing, so a refusal leaves no trace. The order decides which code wins when several
// apply: a bad key among eleven parameters answers InvalidData, since the count is looked at only
// after every entry has passed.
AnalyticsResult AnalyticsService::check(std::string_view name, const AnalyticsParameters* parameters,
                                        const Vector3* position) const {
    if (disabled_) return AnalyticsResult::AnalyticsDisabled;
    if (!usable()) return AnalyticsResult::NotInitialized;
    if (!validName(name)) return AnalyticsResult::InvalidData;
    if (position && !(std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z)))
        return AnalyticsResult::InvalidData;
    std::size_t bytes = name.size();
    if (parameters) {
        for (const auto& [key, value] : *parameters) {
            if (!validName(key)) return AnalyticsResult::InvalidData;
            if (const auto* text = std::get_if<std::string>(&value)) {
                // Unlike a name or a key, a text value may be empty and has no length limit of its
                // own; only the total below bounds it.
                if (!cleanCharacters(*text)) return AnalyticsResult::InvalidData;
            } else if (const auto* f = std::get_if<float>(&value)) {
                if (!std::isfinite(*f)) return AnalyticsResult::InvalidData;
            }
            // The name "level_up" with "level" = 12 counts 8 + 5 + 2 = 15 bytes. JSON punctuation
            // and the position are not counted.
            bytes += key.size() + valueTextBytes(value);
        }
        if (parameters->size() > kMaxParameters) return AnalyticsResult::TooManyItems;
    }
    if (bytes > kMaxTextBytes) return AnalyticsResult::SizeLimitReached;
    return AnalyticsResult::Ok;
}

AnalyticsResult AnalyticsService::handle(std::string_view name, const AnalyticsParameters* parameters,
                                         const Vector3* position) {
    const AnalyticsResult verdict = check(name, parameters, position);
    if (verdict != AnalyticsResult::Ok) return verdict;
    // Without a clock of its own the service reads the current engine's, and without an engine
    // each event is stamped 0.
    const double t = clock_ ? clock_() : (Engine::current() ? Engine::current()->realTime() : 0.0);
    if (rateLimited(t)) return AnalyticsResult::TooManyRequests;
    std::string reason;
    if (!insert(name, parameters, position, t, reason)) {
        // One line per run of failures: the flag silences the repeats, and the next successful
        // write clears it so that a later failure is reported again.
        if (!failureLogged_) {
            Log::line("analytics: cannot record the event \"" + std::string(name) + "\" in " + file_.string() + " (" +
                      reason + "); events answer NotInitialized until a write succeeds again");
            failureLogged_ = true;
        }
        return AnalyticsResult::NotInitialized;
    }
    failureLogged_ = false;
    countEvent(t);
    return AnalyticsResult::Ok;
}

// An event exactly a window old no longer counts. The run's clock is whole ticks divided by the tick
// rate, so "exactly 60 s" can come out a hair short in floating point; the slack absorbs that.
bool AnalyticsService::rateLimited(double t) {
    constexpr double slack = 1e-9;
    // Drops expired times from the oldest end and stops at the first one still inside the window.
    // That is enough because times are added in clock order, so whatever follows is at least as
    // recent.
    while (recentCount_ > 0 && t - recent_[recentStart_] >= kWindowSeconds - slack) {
        recentStart_ = (recentStart_ + 1) % recent_.size();
        --recentCount_;
    }
    return recentCount_ >= kMaxEventsPerWindow;
}

// Needs rateLimited to have just returned false: with the ring full, the index would land on the
// oldest entry. With 100 slots, start 98 and count 5, the new time goes to slot 103 % 100 = 3.
void AnalyticsService::countEvent(double t) {
    recent_[(recentStart_ + recentCount_) % recent_.size()] = t;
    ++recentCount_;
}

bool AnalyticsService::insert(std::string_view name, const AnalyticsParameters* parameters, const Vector3* position,
                              double t, std::string& reason) {
    scratch_.clear();
    // An event without parameters stores the same "{}" that an empty map would give, so the column
    // holds a JSON object either way.
    if (parameters) appendParamsJson(scratch_, *parameters);
    else scratch_ = "{}";
    return store_->append(t, name, scratch_, position, reason);
}
