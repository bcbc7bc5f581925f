/*
 * Keeps int and float values in a map in memory and writes the changed ones to a SQLite table in a
 * single transaction. attach() opens the file through Sqlite::openStore, which calls load() to
 * read the rows and prepare the upsert, and then merges those rows into entries_. Setters change
 * only the map and mark an entry pending; save() and the destructor pass pending entries to
 * commitPending(). retry_ decides whether a store without a connection tries the file again, and
 * pendingCount_ must match the number of entries flagged pending.
 */
#include "platform/store/prefs_store.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/store/sqlite_statement.h"
#include "platform/store/sqlite_store.h"

namespace fs = std::filesystem;

namespace {

using Sqlite::Statement;
using Sqlite::columnText;

// `value` has no declared type, so SQLite applies no conversion: an int stays INTEGER and a float
// stays REAL, which load() relies on. The columns must agree with the list below, or the store
// would reject its own table.
constexpr const char* createTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float')), "
    "value NOT NULL)";
// Type and value are replaced together, so a key that changes from int to float keeps one row.
constexpr const char* upsertSql =
    "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The key's NOT NULL is not asked for: a table that also forbids a null key takes our rows all the same.
constexpr Sqlite::Column columns[] = {
    {"key", "TEXT", Sqlite::NotNull::Any, 1},
    {"type", "TEXT", Sqlite::NotNull::Yes, 0},
    {"value", "", Sqlite::NotNull::Yes, 0},
};

constexpr Sqlite::StoreLayout layout{
    .tag = "prefs",
    .kind = "preferences",
    .memoryOnly = "preferences are kept in memory only and nothing is saved this run",
    .freshStart = "starting with empty preferences",
    .leftAsItIs = "the preferences are kept in memory and each save tries the file again",
    .table = "prefs",
    .columns = columns,
    .createSql = createTableSql,
    .typeWording = Sqlite::TypeWording::AsDeclared,
    .check = Sqlite::Check::Integrity,   // a few hundred rows: the full check costs next to nothing
};

struct StoredRow {
    std::string key;
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0;
};

// What the file holds, read while it is opened.
struct Loaded {
    std::vector<StoredRow> rows;
    std::size_t badRows = 0;
    std::string firstBadKey;
    Statement upsert;
};

// Fills a local Loaded and hands it over only at the end, so a failure leaves `out` untouched.
// openStore may call this again on a replacement file, and the second result then replaces the
// first instead of adding to it.
std::optional<Sqlite::Failure> load(sqlite3* db, Loaded& out) {
    Loaded loaded;
    {
        Statement rows;
        int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &rows.stmt, nullptr);
        if (rc != SQLITE_OK) return Sqlite::failureOf(db, rc);
        while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            StoredRow row;
            row.key = columnText(rows.stmt, 0);
            const std::string type = columnText(rows.stmt, 1);
            const int storage = sqlite3_column_type(rows.stmt, 2);
            bool good = false;
            if (type == "int" && storage == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 2);
                // SQLite integers have 64 bits: 2147483648 is a valid stored value but does not
                // fit an int, so that row counts as bad and its cast value is dropped.
                good = v >= INT32_MIN && v <= INT32_MAX;
                row.intValue = static_cast<int>(v);
            } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                row.isFloat = true;
                // A whole number stored as INTEGER, such as 3, is accepted too and reads as 3.0f.
                row.floatValue = static_cast<float>(sqlite3_column_double(rows.stmt, 2));
                good = true;
            }
            if (good) {
                loaded.rows.push_back(std::move(row));
            } else {
                if (loaded.badRows++ == 0) loaded.firstBadKey = row.key;
            }
        }
        // The loop also ends on an error; the rows read so far are then discarded, not taken as
        // the full content.
        if (rc != SQLITE_DONE) return Sqlite::failureOf(db, rc);
    }
    const int rc = sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &loaded.upsert.stmt, nullptr);
    if (rc != SQLITE_OK) return Sqlite::failureOf(db, rc);
    out = std::move(loaded);
    return std::nullopt;
}

}  // namespace

fs::path defaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "cleave";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "cleave";
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir)
        return fs::path(account->pw_dir) / ".local" / "share" / "cleave";
    // Callers must test for the empty path: joined with a file name it gives a path relative to
    // the working directory.
    return {};
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore());
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->file_ = file;
    std::string problem;
    if (store->attach(Sqlite::Logging::All, problem) == Sqlite::OpenOutcome::LeftAsItIs) {
        store->retry_ = true;
        store->failureLogged_ = true;   // the open said so
    }
    return store;
}

Sqlite::OpenOutcome PrefsStore::attach(Sqlite::Logging logging, std::string& problem) {
    Loaded loaded;
    bool read = false;
    // openStore runs the callback before its write probe. With a read-only file, load() succeeds
    // and the probe then fails, so `read` is true while opened.db is empty.
    Sqlite::OpenedStore opened = Sqlite::openStore(
        layout, file_,
        [&loaded, &read](sqlite3* db) {
            std::optional<Sqlite::Failure> failure = load(db, loaded);
            read = !failure;
            return failure;
        },
        logging);
    problem = std::move(opened.problem);
    if (opened.db) {
        db_ = std::move(opened.db);
        // The upsert belongs to the connection just taken, so both move together. Without a
        // connection it is finalised when `loaded` goes out of scope.
        upsert_ = std::move(loaded.upsert);
        retry_ = false;
    }
    // What the file holds, also from a file that can only be read. A key written this run keeps the
    // value that waits to be saved.
    if (read) {
        for (StoredRow& row : loaded.rows) {
            const auto it = entries_.find(row.key);
            if (it != entries_.end() && it->second.pending) continue;
            Entry entry;
            entry.type = row.isFloat ? ValueType::Float : ValueType::Int;
            entry.intValue = row.intValue;
            entry.floatValue = row.floatValue;
            entries_.insert_or_assign(std::move(row.key), entry);
        }
        // Retries from save() and the destructor are quiet, so the same bad rows are not logged at
        // each attempt.
        if (loaded.badRows > 0 && logging == Sqlite::Logging::All)
            Log::line("prefs: " + file_.string() + ": " + std::to_string(loaded.badRows) +
                      " stored value(s) do not match their type and are ignored (first: \"" + loaded.firstBadKey +
                      "\"); they read as their defaults until written again");
    }
    return opened.outcome;
}

// A store that is memory only, with neither db_ nor retry_, drops its pending values without a log
// line.
PrefsStore::~PrefsStore() {
    if (pendingCount_ == 0) return;
    std::string reason;
    if (!db_ && retry_) attach(Sqlite::Logging::Quiet, reason);
    if (db_ && commitPending(reason)) return;
    if (db_ || retry_)
        Log::line("prefs: cannot commit " + file_.string() + " at exit (" + reason + "); " +
                  std::to_string(pendingCount_) + " unsaved value(s) are lost");
}

int PrefsStore::getInt(std::string_view key, int fallback) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.type == ValueType::Int ? it->second.intValue : fallback;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.type == ValueType::Float ? it->second.floatValue : fallback;
}

// True for either type and for unsaved keys, so getInt() can still return its fallback for a key
// that exists.
bool PrefsStore::hasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

// Counts keys, not writes: setting one key to 1, 2 and 3 before a save adds one.
void PrefsStore::markPending(Entry& entry) {
    if (entry.pending) return;
    entry.pending = true;
    ++pendingCount_;
}

void PrefsStore::setInt(std::string_view key, int value) {
    auto it = entries_.find(key);
    // A new key skips the equality test, so setting an absent key to 0 still becomes pending
    // although a fresh Entry already holds 0.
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
    // Bits are compared, not values: 0.0f and -0.0f are equal under == but differ in the sign bit,
    // so changing one to the other counts as a write.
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
    std::string reason;
    if (!db_) {
        if (!retry_) return false;   // memory only: said so once, when the store was opened
        attach(Sqlite::Logging::Quiet, reason);
    }
    if (!db_ || !commitPending(reason)) {
        if (!failureLogged_) {
            Log::line("prefs: cannot commit " + file_.string() + " (" + reason + "); " +
                      std::to_string(pendingCount_) + " unsaved value(s) stay pending and the next save tries again");
            failureLogged_ = true;
        }
        return false;
    }
    // Flags are cleared only after the commit has succeeded; clearing them earlier would lose
    // values when it fails.
    for (auto& [key, entry] : entries_) entry.pending = false;
    pendingCount_ = 0;
    failureLogged_ = false;
    return true;
}

// Needs db_ and upsert_ from a successful attach(). It leaves the pending flags alone; save()
// clears them.
bool PrefsStore::commitPending(std::string& reason) {
    sqlite3* const db = db_.get();
    sqlite3_stmt* const upsert = upsert_.stmt;
    // `why` is a copy of SQLite's message, made before the reset and the rollback can overwrite
    // it.
    auto fail = [&](std::string why) {
        reason = std::move(why);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        // Some errors, such as a full disk, can make SQLite roll back by itself, and a failed
        // BEGIN opens no transaction; ROLLBACK is sent only while one is open.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock at once, so another program's lock shows here and not halfway
    // through the rows.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    for (const auto& [key, entry] : entries_) {
        if (!entry.pending) continue;
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(upsert);
        // SQLITE_STATIC makes no copy: the key's bytes stay in entries_, which does not change
        // during the loop.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (entry.type == ValueType::Int) {
            sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 3, entry.intValue);
        } else {
            sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
            // Every float fits a double exactly, so the cast back in load() returns the same
            // number.
            sqlite3_bind_double(upsert, 3, static_cast<double>(entry.floatValue));
        }
        if (sqlite3_step(upsert) != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (commitFailure_) return fail(*commitFailure_);
    // A COMMIT that fails on a lock leaves the transaction open; fail() then rolls it back so the
    // next BEGIN can work.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(sqlite3_errmsg(db));
    return true;
}
