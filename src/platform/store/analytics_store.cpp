/*
 * Appends analytics events as rows of a SQLite table, one committed insert per event. Opening a
 * store hands the table's layout and a prepare callback to the shared opener, then keeps the
 * connection and one prepared insert that every append reuses. If the opener left an existing file
 * as it was, the store starts without a database and append tries to attach again before giving up
 * on an event.
 */
#include "platform/store/analytics_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

#include <sqlite3.h>

#include "platform/store/sqlite_store.h"

namespace fs = std::filesystem;

namespace {

using Sqlite::Statement;

// The columns array below describes this same table, so a change to a column has to be made in
// both, and in the insert if it is written there.
constexpr const char* createTableSql =
    "CREATE TABLE events(id INTEGER PRIMARY KEY, time TEXT NOT NULL, run_seconds REAL NOT NULL, "
    "name TEXT NOT NULL, params TEXT NOT NULL, x REAL, y REAL, z REAL)";
// The id is left out: an INTEGER PRIMARY KEY is the rowid, which SQLite assigns itself. The
// numbers ?1 to ?7 are the indexes append binds.
constexpr const char* insertSql =
    "INSERT INTO events(time, run_seconds, name, params, x, y, z) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

using Sqlite::NotNull;
constexpr Sqlite::Column columns[] = {
    {"id", "INTEGER", NotNull::No, 1},       {"time", "TEXT", NotNull::Yes, 0},
    {"run_seconds", "REAL", NotNull::Yes, 0}, {"name", "TEXT", NotNull::Yes, 0},
    {"params", "TEXT", NotNull::Yes, 0},      {"x", "REAL", NotNull::No, 0},
    {"y", "REAL", NotNull::No, 0},            {"z", "REAL", NotNull::No, 0},
};

constexpr Sqlite::StoreLayout layout{
    .tag = "analytics",
    .kind = "analytics",
    .memoryOnly = "analytics events are not recorded this run",
    .freshStart = "recording into a new one",
    .leftAsItIs = "events are not recorded until an event finds it writable",
    .table = "events",
    .columns = columns,
    .createSql = createTableSql,
    .typeWording = Sqlite::TypeWording::UpperCase,
    .check = Sqlite::Check::Quick,   // grows with every event: the full check would slow each start
};

// A result screen sends five events in one frame: with a write-ahead log a commit costs no flush
// to disk, and a crash still leaves every committed event or none of an event.
std::optional<Sqlite::Failure> prepare(sqlite3* db, Statement& insert) {
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    Statement prepared;
    const int rc = sqlite3_prepare_v3(db, insertSql, -1, SQLITE_PREPARE_PERSISTENT, &prepared.stmt, nullptr);
    if (rc != SQLITE_OK) return Sqlite::failureOf(db, rc);
    // Handed over only after a successful prepare, so on failure the caller's statement is
    // untouched.
    insert = std::move(prepared);
    return std::nullopt;
}

std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder is the part below a second: 1500 ms after the epoch gives 500 and the text
    // 1970-01-01T00:00:01.500Z. The fixed width makes the stamps sort by time as plain text.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Continues at the terminator strftime wrote, after 19 characters for a four-digit year.
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis < 0 ? millis + 1000 : millis));
    return text;
}

}  // namespace

std::unique_ptr<AnalyticsStore> AnalyticsStore::open(const fs::path& file) {
    std::unique_ptr<AnalyticsStore> store(new AnalyticsStore());
    store->file_ = file;
    std::string problem;
    // Only this outcome is worth another try later; after any other one without a database, append
    // just returns false.
    store->retry_ = store->attach(Sqlite::Logging::All, problem) == Sqlite::OpenOutcome::LeftAsItIs;
    return store;
}

Sqlite::OpenOutcome AnalyticsStore::attach(Sqlite::Logging logging, std::string& problem) {
    Statement insert;
    Sqlite::OpenedStore opened =
        Sqlite::openStore(layout, file_, [&insert](sqlite3* db) { return prepare(db, insert); }, logging);
    problem = std::move(opened.problem);
    if (opened.db) {
        // The statement belongs to this connection, so the two members are replaced together, and
        // only when a database was opened.
        db_ = std::move(opened.db);
        insert_ = std::move(insert);
        retry_ = false;
    }
    return opened.outcome;
}

bool AnalyticsStore::append(double runSeconds, std::string_view name, std::string_view paramsJson,
                            const Vector3* position, std::string& reason) {
    if (!db_) {
        // This can run for every event while the file stays unavailable, hence Quiet here and All
        // in open. The opener's problem becomes the caller's reason.
        if (retry_) attach(Sqlite::Logging::Quiet, reason);
        if (!db_) return false;
    }
    sqlite3_stmt* const insert = insert_.stmt;
    const std::string stamp = utcTimestamp();
    sqlite3_reset(insert);
    // A reset keeps the old bindings. Clearing them makes x, y and z NULL for an event without a
    // position, instead of repeating the previous one's.
    sqlite3_clear_bindings(insert);
    // SQLITE_STATIC means SQLite does not copy the text, so stamp, name and paramsJson must
    // outlive the step. The lengths are passed because a string_view need not end in a zero.
    sqlite3_bind_text(insert, 1, stamp.data(), static_cast<int>(stamp.size()), SQLITE_STATIC);
    sqlite3_bind_double(insert, 2, runSeconds);
    sqlite3_bind_text(insert, 3, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, paramsJson.data(), static_cast<int>(paramsJson.size()), SQLITE_STATIC);
    if (position) {
        sqlite3_bind_double(insert, 5, static_cast<double>(position->x));
        sqlite3_bind_double(insert, 6, static_cast<double>(position->y));
        sqlite3_bind_double(insert, 7, static_cast<double>(position->z));
    }
    // One statement outside a transaction commits on its own: DONE means the row is stored.
    const int rc = sqlite3_step(insert);
    const bool ok = rc == SQLITE_DONE;
    // Copied at once, because later calls on the connection may overwrite the message.
    if (!ok) reason = sqlite3_errmsg(db_.get());
    sqlite3_reset(insert);
    // Drops the pointers to the caller's text and the local stamp before they go out of scope.
    sqlite3_clear_bindings(insert);
    return ok;
}
