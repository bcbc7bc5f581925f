// analytics_store.h: the file behind the analytics service, analytics.sqlite3, and its one table
//   events(id INTEGER PRIMARY KEY, time TEXT NOT NULL, run_seconds REAL NOT NULL, name TEXT NOT NULL,
//          params TEXT NOT NULL, x REAL, y REAL, z REAL)
// Each append is one row, committed on its own; `time` is the UTC wall clock in ISO 8601 with
// milliseconds, stamped as the row is written. What goes in is checked by the service first.
// Main thread only.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/store/sqlite_statement.h"
#include "platform/store/sqlite_store.h"

inline constexpr const char* analyticsFileName = "analytics.sqlite3";

class AnalyticsStore {
public:
    // Opens (or creates, with its folders) the store. Never fails: a file that is not a database of
    // ours (damaged, foreign, not SQLite, an events table of another shape) is moved aside as
    // "<name>.corrupt-<UTC time>" and replaced; if that fails nothing is recorded this run and
    // usable() is false. A file that cannot be used for another reason (access, space, file
    // handles, a lock, read-only) is left as it is, and each append tries it again. Each of these
    // logs one line.
    static std::unique_ptr<AnalyticsStore> open(const std::filesystem::path& file);

    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    // One row, on a usable store only; true once it is committed. false: nothing stored, SQLite's
    // message in `reason`. `paramsJson` goes in as it is; no position leaves x, y and z null.
    bool append(double runSeconds, std::string_view name, std::string_view paramsJson, const Vector3* position,
                std::string& reason);

    bool usable() const { return db_ || retry_; }   // false: nothing is recorded this run
    bool writing() const { return static_cast<bool>(db_); }
    const std::filesystem::path& file() const { return file_; }

private:
    AnalyticsStore() = default;
    Sqlite::OpenOutcome attach(Sqlite::Logging logging, std::string& problem);

    std::filesystem::path file_;
    bool retry_ = false;   // the file was left as it is: each append opens it again
    Sqlite::Connection db_;
    Sqlite::Statement insert_;   // after db_: finalised before the connection closes
};
