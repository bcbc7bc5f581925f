#include "platform/services/analytics_service.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "platform/core/utf8.h"
#include "platform/log/log.h"
#include "platform/store/sqlite_statement.h"
#include "platform/store/store_file.h"

namespace fs = std::filesystem;

namespace {

using Sqlite::Statement;
using Sqlite::columnText;
using Sqlite::isBusy;

constexpr int busyTimeoutMs = 100;

constexpr const char* createTableSql =
    "CREATE TABLE events(id INTEGER PRIMARY KEY, time TEXT NOT NULL, run_seconds REAL NOT NULL, "
    "name TEXT NOT NULL, params TEXT NOT NULL, x REAL, y REAL, z REAL)";
constexpr const char* insertSql =
    "INSERT INTO events(time, run_seconds, name, params, x, y, z) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

constexpr const char* notRecorded = "analytics events are not recorded this run";

// --- text checks ---------------------------------------------------------------------------------------

// Code points of valid UTF-8 free of control characters (C0, DEL, C1), or none when the text is
// not that.
std::optional<std::size_t> cleanCharacters(std::string_view s) {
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

bool validName(std::string_view s) {
    const auto n = cleanCharacters(s);
    return n && *n >= 1 && *n <= AnalyticsService::kMaxNameCharacters;
}

std::size_t valueTextBytes(const AnalyticsValue& v) {
    if (const auto* text = std::get_if<std::string>(&v)) return text->size();
    char buf[32];
    if (const auto* i = std::get_if<int>(&v)) return static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, *i).ptr - buf);
    return static_cast<std::size_t>(
        std::to_chars(buf, buf + sizeof buf, std::get<float>(v), std::chars_format::general, 7).ptr - buf);
}

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;   // control characters never get this far
    }
    out += '"';
}

std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis < 0 ? millis + 1000 : millis));
    return text;
}

// --- opening the store -----------------------------------------------------------------------------------

struct OpenAttempt {
    bool ok = false;
    bool busy = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::string problem;
};

OpenAttempt failed(OpenAttempt& a, int rc, std::string problem) {
    a.busy = isBusy(rc);
    a.problem = std::move(problem);
    sqlite3_finalize(a.insert);
    sqlite3_close_v2(a.db);
    a.insert = nullptr;
    a.db = nullptr;
    return std::move(a);
}

// The game's table has exactly these columns; rows written into a table of another shape would
// land in columns that mean something else.
std::string foreignTableProblem(sqlite3* db) {
    Statement info;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(events)", -1, &info.stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    struct Column { const char* name; const char* type; bool notNull; int pk; };
    static constexpr Column expected[] = {
        {"id", "INTEGER", false, 1},   {"time", "TEXT", true, 0},  {"run_seconds", "REAL", true, 0},
        {"name", "TEXT", true, 0},     {"params", "TEXT", true, 0}, {"x", "REAL", false, 0},
        {"y", "REAL", false, 0},       {"z", "REAL", false, 0},
    };
    auto upper = [](std::string s) {
        for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    std::string shape;
    std::size_t index = 0;
    bool ours = true;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        const std::string name = columnText(info.stmt, 1);
        const std::string type = upper(columnText(info.stmt, 2));
        const bool notNull = sqlite3_column_int(info.stmt, 3) != 0;
        const int pk = sqlite3_column_int(info.stmt, 5);
        if (index >= std::size(expected) || name != expected[index].name || type != expected[index].type ||
            notNull != expected[index].notNull || pk != expected[index].pk)
            ours = false;
        if (!shape.empty()) shape += ", ";
        shape += type.empty() ? name : name + " " + type;
        ++index;
    }
    if (ours && index == std::size(expected)) return {};
    return "its events table has the columns (" + shape +
           "), not the game's (id, time, run_seconds, name, params, x, y, z)";
}

OpenAttempt tryOpen(const fs::path& file) {
    OpenAttempt a;
    int rc = sqlite3_open_v2(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failed(a, rc, a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, busyTimeoutMs);
    {
        Statement check;
        rc = sqlite3_prepare_v2(a.db, "PRAGMA quick_check(1)", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(a, rc, sqlite3_errmsg(a.db));
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failed(a, rc, sqlite3_errmsg(a.db));
        const std::string verdict = columnText(check.stmt, 0);
        if (verdict != "ok") return failed(a, SQLITE_CORRUPT, "damaged: " + verdict.substr(0, verdict.find('\n')));
    }
    {
        Statement kind;
        rc = sqlite3_prepare_v2(a.db, "SELECT type FROM sqlite_master WHERE lower(name) = 'events'", -1,
                                &kind.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(a, rc, sqlite3_errmsg(a.db));
        rc = sqlite3_step(kind.stmt);
        if (rc == SQLITE_ROW) {
            const std::string type = columnText(kind.stmt, 0);
            if (type != "table") return failed(a, SQLITE_ERROR, "it holds a " + type + " named events, not the game's table");
            std::string problem = foreignTableProblem(a.db);
            if (!problem.empty()) return failed(a, SQLITE_ERROR, std::move(problem));
        } else if (rc == SQLITE_DONE) {
            rc = sqlite3_exec(a.db, createTableSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return failed(a, rc, sqlite3_errmsg(a.db));
        } else {
            return failed(a, rc, sqlite3_errmsg(a.db));
        }
    }
    // A result screen sends five events in one frame: with a write-ahead log a commit costs no
    // flush to disk, and a crash still leaves every committed event or none of an event.
    sqlite3_exec(a.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    rc = sqlite3_prepare_v3(a.db, insertSql, -1, SQLITE_PREPARE_PERSISTENT, &a.insert, nullptr);
    if (rc != SQLITE_OK) return failed(a, rc, sqlite3_errmsg(a.db));
    a.ok = true;
    return a;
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

AnalyticsService::AnalyticsService(const fs::path& file, Clock clock) : file_(file), clock_(std::move(clock)) {
    const std::string name = file.string();
    if (file.empty()) {
        Log::line(std::string("analytics: no data folder is known (neither XDG_DATA_HOME nor HOME is set); ") +
                  notRecorded);
        return;
    }
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            Log::line("analytics: cannot create the folder " + folder.string() + " for " + name + " (" +
                      ec.message() + "); " + notRecorded);
            return;
        }
    }
    OpenAttempt attempt = tryOpen(file);
    if (!attempt.ok && attempt.busy) {
        Log::line("analytics: " + name + " is locked by another program (" + attempt.problem + "); " + notRecorded);
        return;
    }
    if (!attempt.ok) {
        if (!StoreFile::exists(file)) {
            Log::line("analytics: cannot create " + name + " (" + attempt.problem + "); " + notRecorded);
            return;
        }
        const std::string what = "analytics: " + name + " is not a usable analytics store (" + attempt.problem + ")";
        std::string moveError;
        const std::optional<fs::path> target = StoreFile::moveAside(file, moveError);
        if (!target) {
            Log::line(what + " and cannot be moved aside (" + moveError + "); " + notRecorded);
            return;
        }
        OpenAttempt fresh = tryOpen(file);
        if (!fresh.ok) {
            Log::line(what + "; moved it to " + target->string() + ", but cannot create a new one (" + fresh.problem +
                      "); " + notRecorded);
            return;
        }
        Log::line(what + "; moved it to " + target->string() + " and recording into a new one");
        attempt = std::move(fresh);
    }
    db_ = attempt.db;
    insert_ = attempt.insert;
    scratch_.reserve(256);
}

AnalyticsService::~AnalyticsService() {
    sqlite3_finalize(insert_);
    sqlite3_close_v2(db_);
}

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

AnalyticsResult AnalyticsService::check(std::string_view name, const AnalyticsParameters* parameters,
                                        const Vector3* position) const {
    if (disabled_) return AnalyticsResult::AnalyticsDisabled;
    if (!db_) return AnalyticsResult::NotInitialized;
    if (!validName(name)) return AnalyticsResult::InvalidData;
    if (position && !(std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z)))
        return AnalyticsResult::InvalidData;
    std::size_t bytes = name.size();
    if (parameters) {
        for (const auto& [key, value] : *parameters) {
            if (!validName(key)) return AnalyticsResult::InvalidData;
            if (const auto* text = std::get_if<std::string>(&value)) {
                if (!cleanCharacters(*text)) return AnalyticsResult::InvalidData;
            } else if (const auto* f = std::get_if<float>(&value)) {
                if (!std::isfinite(*f)) return AnalyticsResult::InvalidData;
            }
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
    const double t = clock_ ? clock_() : (Engine::current() ? Engine::current()->realTime() : 0.0);
    if (rateLimited(t)) return AnalyticsResult::TooManyRequests;
    std::string reason;
    if (!insert(name, parameters, position, t, reason)) {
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
    while (recentCount_ > 0 && t - recent_[recentStart_] >= kWindowSeconds - slack) {
        recentStart_ = (recentStart_ + 1) % recent_.size();
        --recentCount_;
    }
    return recentCount_ >= kMaxEventsPerWindow;
}

void AnalyticsService::countEvent(double t) {
    recent_[(recentStart_ + recentCount_) % recent_.size()] = t;
    ++recentCount_;
}

bool AnalyticsService::insert(std::string_view name, const AnalyticsParameters* parameters, const Vector3* position,
                              double t, std::string& reason) {
    scratch_.clear();
    if (parameters) appendParamsJson(scratch_, *parameters);
    else scratch_ = "{}";
    const std::string stamp = utcTimestamp();
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    sqlite3_bind_text(insert_, 1, stamp.data(), static_cast<int>(stamp.size()), SQLITE_STATIC);
    sqlite3_bind_double(insert_, 2, t);
    sqlite3_bind_text(insert_, 3, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert_, 4, scratch_.data(), static_cast<int>(scratch_.size()), SQLITE_STATIC);
    if (position) {
        sqlite3_bind_double(insert_, 5, static_cast<double>(position->x));
        sqlite3_bind_double(insert_, 6, static_cast<double>(position->y));
        sqlite3_bind_double(insert_, 7, static_cast<double>(position->z));
    }
    // One statement outside a transaction commits on its own: DONE means the row is stored.
    const int rc = sqlite3_step(insert_);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) reason = sqlite3_errmsg(db_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    return ok;
}
