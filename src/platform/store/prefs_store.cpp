#include "platform/store/prefs_store.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/store/sqlite_statement.h"
#include "platform/store/store_file.h"

namespace fs = std::filesystem;

namespace {

using Sqlite::Statement;
using Sqlite::columnText;
using Sqlite::isBusy;

// Long enough to ride out another instance's short save, short enough not to stall a frame badly
// when a commit is retried while some other program keeps the file locked.
constexpr int busyTimeoutMs = 100;

constexpr const char* createTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float')), "
    "value NOT NULL)";
constexpr const char* upsertSql =
    "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

constexpr const char* memoryOnly = "preferences are kept in memory only and nothing is saved this run";

enum class OpenOutcome { Ok, Unusable, Busy };

struct StoredRow {
    std::string key;
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0;
};

struct OpenAttempt {
    OpenOutcome outcome = OpenOutcome::Unusable;
    sqlite3* db = nullptr;   // owned by the caller when the outcome is Ok
    sqlite3_stmt* upsert = nullptr;
    std::string problem;     // what is wrong, when it is not Ok
    std::vector<StoredRow> rows;
    std::size_t badRows = 0;
    std::string firstBadKey;
};

OpenAttempt failed(OpenAttempt& attempt, int rc, std::string problem) {
    attempt.outcome = isBusy(rc) ? OpenOutcome::Busy : OpenOutcome::Unusable;
    attempt.problem = std::move(problem);
    sqlite3_finalize(attempt.upsert);
    sqlite3_close_v2(attempt.db);
    attempt.upsert = nullptr;
    attempt.db = nullptr;
    return std::move(attempt);
}

OpenAttempt failedWithDbMessage(OpenAttempt& attempt, int rc) {
    return failed(attempt, rc, sqlite3_errmsg(attempt.db));
}

// The game's table has exactly these columns; anything else under the name prefs belongs to
// something else, and writing our rows into it would corrupt both.
std::string foreignTableProblem(sqlite3* db) {
    Statement info;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info.stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    struct Column { std::string name, type; bool notNull; int pk; };
    std::vector<Column> columns;
    while (sqlite3_step(info.stmt) == SQLITE_ROW)
        columns.push_back({columnText(info.stmt, 1), columnText(info.stmt, 2),
                           sqlite3_column_int(info.stmt, 3) != 0, sqlite3_column_int(info.stmt, 5)});
    auto upper = [](std::string s) {
        for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    const bool ours = columns.size() == 3 &&
        columns[0].name == "key" && upper(columns[0].type) == "TEXT" && columns[0].pk == 1 &&
        columns[1].name == "type" && upper(columns[1].type) == "TEXT" && columns[1].notNull &&
        columns[1].pk == 0 &&
        columns[2].name == "value" && columns[2].type.empty() && columns[2].notNull && columns[2].pk == 0;
    if (ours) return {};
    std::string shape;
    for (const Column& c : columns) {
        if (!shape.empty()) shape += ", ";
        shape += c.type.empty() ? c.name : c.name + " " + c.type;
    }
    return "its prefs table has the columns (" + shape + "), not the game's (key, type, value)";
}

// quick_check reports page by page over many lines, headed "*** in database main ***"; the log
// line needs only the first finding.
std::string firstFinding(const std::string& verdict) {
    std::size_t start = 0;
    while (start < verdict.size()) {
        std::size_t end = verdict.find('\n', start);
        if (end == std::string::npos) end = verdict.size();
        const std::string line = verdict.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        start = end + 1;
    }
    return "the integrity check failed";
}

OpenAttempt tryOpen(const fs::path& file) {
    OpenAttempt attempt;
    int rc = sqlite3_open_v2(file.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return failed(attempt, rc, attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, busyTimeoutMs);

    // A header that looks right is not enough: a torn or damaged file fails here, at open, instead of
    // at the first save in the middle of a song.
    {
        Statement check;
        rc = sqlite3_prepare_v2(attempt.db, "PRAGMA quick_check(1)", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return failedWithDbMessage(attempt, rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failedWithDbMessage(attempt, rc);
        const std::string verdict = columnText(check.stmt, 0);
        if (verdict != "ok") return failed(attempt, SQLITE_CORRUPT, "damaged: " + firstFinding(verdict));
    }

    {
        Statement kind;
        rc = sqlite3_prepare_v2(attempt.db, "SELECT type FROM sqlite_master WHERE lower(name) = 'prefs'",
                                -1, &kind.stmt, nullptr);
        if (rc != SQLITE_OK) return failedWithDbMessage(attempt, rc);
        rc = sqlite3_step(kind.stmt);
        if (rc == SQLITE_ROW) {
            const std::string type = columnText(kind.stmt, 0);
            if (type != "table")
                return failed(attempt, SQLITE_ERROR, "it holds a " + type + " named prefs, not the game's table");
            std::string problem = foreignTableProblem(attempt.db);
            if (!problem.empty()) return failed(attempt, SQLITE_ERROR, std::move(problem));
        } else if (rc == SQLITE_DONE) {
            rc = sqlite3_exec(attempt.db, createTableSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return failedWithDbMessage(attempt, rc);
        } else {
            return failedWithDbMessage(attempt, rc);
        }
    }

    {
        Statement rows;
        rc = sqlite3_prepare_v2(attempt.db, "SELECT key, type, value FROM prefs", -1, &rows.stmt, nullptr);
        if (rc != SQLITE_OK) return failedWithDbMessage(attempt, rc);
        while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            StoredRow row;
            row.key = columnText(rows.stmt, 0);
            const std::string type = columnText(rows.stmt, 1);
            const int storage = sqlite3_column_type(rows.stmt, 2);
            bool good = false;
            if (type == "int" && storage == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 2);
                good = v >= INT32_MIN && v <= INT32_MAX;
                row.intValue = static_cast<int>(v);
            } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                row.isFloat = true;
                row.floatValue = static_cast<float>(sqlite3_column_double(rows.stmt, 2));
                good = true;
            }
            if (good) {
                attempt.rows.push_back(std::move(row));
            } else {
                if (attempt.badRows++ == 0) attempt.firstBadKey = row.key;
            }
        }
        if (rc != SQLITE_DONE) return failedWithDbMessage(attempt, rc);
    }

    rc = sqlite3_prepare_v3(attempt.db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &attempt.upsert, nullptr);
    if (rc != SQLITE_OK) return failedWithDbMessage(attempt, rc);
    attempt.outcome = OpenOutcome::Ok;
    return attempt;
}


}  // namespace

fs::path defaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "cleave";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "cleave";
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir)
        return fs::path(account->pw_dir) / ".local" / "share" / "cleave";
    return {};
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore());
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->file_ = file;
    const std::string name = file.string();
    if (file.empty()) {
        Log::line(std::string("prefs: no data folder is known (neither XDG_DATA_HOME nor HOME is set); ") +
                  memoryOnly);
        return store;
    }
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            Log::line("prefs: cannot create the folder " + folder.string() + " for " + name + " (" +
                      ec.message() + "); " + memoryOnly);
            return store;
        }
    }

    OpenAttempt attempt = tryOpen(file);
    if (attempt.outcome == OpenOutcome::Busy) {
        Log::line("prefs: " + name + " is locked by another program (" + attempt.problem + "); " + memoryOnly);
        return store;
    }
    if (attempt.outcome == OpenOutcome::Unusable) {
        if (!StoreFile::exists(file)) {
            Log::line("prefs: cannot create " + name + " (" + attempt.problem + "); " + memoryOnly);
            return store;
        }
        const std::string what = "prefs: " + name + " is not a usable preferences store (" + attempt.problem + ")";
        std::string moveError;
        const std::optional<fs::path> target = StoreFile::moveAside(file, moveError);
        if (!target) {
            Log::line(what + " and cannot be moved aside (" + moveError + "); " + memoryOnly);
            return store;
        }
        OpenAttempt fresh = tryOpen(file);
        if (fresh.outcome != OpenOutcome::Ok) {
            Log::line(what + "; moved it to " + target->string() + ", but cannot create a new one (" +
                      fresh.problem + "); " + memoryOnly);
            return store;
        }
        Log::line(what + "; moved it to " + target->string() + " and starting with empty preferences");
        attempt = std::move(fresh);
    }

    store->db_ = attempt.db;
    store->upsert_ = attempt.upsert;
    for (StoredRow& row : attempt.rows) {
        Entry entry;
        entry.type = row.isFloat ? ValueType::Float : ValueType::Int;
        entry.intValue = row.intValue;
        entry.floatValue = row.floatValue;
        store->entries_.insert_or_assign(std::move(row.key), entry);
    }
    if (attempt.badRows > 0)
        Log::line("prefs: " + name + ": " + std::to_string(attempt.badRows) +
                  " stored value(s) do not match their type and are ignored (first: \"" + attempt.firstBadKey +
                  "\"); they read as their defaults until written again");
    return store;
}

PrefsStore::~PrefsStore() {
    if (db_ && pendingCount_ > 0) {
        std::string reason;
        if (!commitPending(reason))
            Log::line("prefs: cannot commit " + file_.string() + " at exit (" + reason + "); " +
                      std::to_string(pendingCount_) + " unsaved value(s) are lost");
    }
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

int PrefsStore::getInt(std::string_view key, int fallback) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.type == ValueType::Int ? it->second.intValue : fallback;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.type == ValueType::Float ? it->second.floatValue : fallback;
}

bool PrefsStore::hasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void PrefsStore::markPending(Entry& entry) {
    if (entry.pending) return;
    entry.pending = true;
    ++pendingCount_;
}

void PrefsStore::setInt(std::string_view key, int value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{}).first;
    } else if (it->second.type == ValueType::Int && it->second.intValue == value) {
        return;
    }
    Entry& entry = it->second;
    entry.type = ValueType::Int;
    entry.intValue = value;
    entry.floatValue = 0;
    markPending(entry);
}

void PrefsStore::setFloat(std::string_view key, float value) {
    // SQLite stores a NaN as NULL, which the table refuses: one NaN would fail every later commit
    // and take all other pending records down with it.
    if (std::isnan(value)) {
        if (nanReported_.find(key) == nanReported_.end()) {
            nanReported_.emplace(key);
            Log::line("prefs: " + file_.string() + ": \"" + std::string(key) +
                      "\" cannot hold NaN; the write is ignored and the key keeps its previous value");
        }
        return;
    }
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{}).first;
    } else if (it->second.type == ValueType::Float &&
               std::bit_cast<std::uint32_t>(it->second.floatValue) == std::bit_cast<std::uint32_t>(value)) {
        return;
    }
    Entry& entry = it->second;
    entry.type = ValueType::Float;
    entry.floatValue = value;
    entry.intValue = 0;
    markPending(entry);
}

bool PrefsStore::save() {
    if (pendingCount_ == 0) return true;
    if (!db_) return false;   // memory only: said so once, when the store was opened
    std::string reason;
    if (!commitPending(reason)) {
        if (!failureLogged_) {
            Log::line("prefs: cannot commit " + file_.string() + " (" + reason + "); " +
                      std::to_string(pendingCount_) + " unsaved value(s) stay pending and the next save tries again");
            failureLogged_ = true;
        }
        return false;
    }
    for (auto& [key, entry] : entries_) entry.pending = false;
    pendingCount_ = 0;
    failureLogged_ = false;
    return true;
}

bool PrefsStore::commitPending(std::string& reason) {
    auto fail = [&](std::string why) {
        reason = std::move(why);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db_));
    for (const auto& [key, entry] : entries_) {
        if (!entry.pending) continue;
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (entry.type == ValueType::Int) {
            sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 3, entry.intValue);
        } else {
            sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(upsert_, 3, static_cast<double>(entry.floatValue));
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (commitFailure_) return fail(*commitFailure_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(sqlite3_errmsg(db_));
    return true;
}
