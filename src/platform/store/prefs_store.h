// prefs_store.h: the player's preferences (records, flags) kept in one SQLite file, prefs.sqlite3.
// Reads and writes go to memory; save() commits every pending write in one transaction. Main thread only.
#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/store/sqlite_statement.h"
#include "platform/store/sqlite_store.h"

// $XDG_DATA_HOME/cleave (when set and absolute), else $HOME/.local/share/cleave, else the
// account's home folder from the password database; empty when none of them is known.
std::filesystem::path defaultDataDirectory();

inline constexpr const char* prefsFileName = "prefs.sqlite3";

class PrefsStore {
public:
    // Opens (or creates, with its folders) the store. Never fails. A file that is not a database of
    // ours (damaged, foreign, not SQLite, a prefs table of another shape) is moved aside as
    // "<name>.corrupt-<UTC time>" and the game starts empty. A file that cannot be used for another
    // reason (access, space, file handles, a lock, read-only) is left as it is: what could be read
    // is kept in memory and each save tries the file again. Each of these logs one line.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file);
    static std::unique_ptr<PrefsStore> openInMemory();   // no file at all; save() keeps writes pending

    ~PrefsStore();                                       // a clean exit saves what is pending
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int   getInt(std::string_view key, int fallback) const;      // fallback also for a float key
    float getFloat(std::string_view key, float fallback) const;  // fallback also for an int key
    void  setInt(std::string_view key, int value);               // same type and value: nothing pending
    void  setFloat(std::string_view key, float value);           // a NaN is refused (logged once a key)
    bool  hasKey(std::string_view key) const;

    // Commits the pending writes in one transaction. Nothing pending: true, and no file is touched.
    // false: every unsaved value stays pending for the next save; the failure is logged once until
    // a commit succeeds again.
    bool save();

    std::size_t pendingCount() const { return pendingCount_; }
    bool persistent() const { return static_cast<bool>(db_); }   // false: nothing reaches the file now
    const std::filesystem::path& file() const { return file_; }

    // Test seam (tests run as root, so file permissions cannot make a commit fail): while a reason
    // is set, every commit runs its statements, then rolls back and fails with that reason in place
    // of SQLite's message. std::nullopt lets commits through again.
    void setCommitFailureForTest(std::optional<std::string> reason) { commitFailure_ = std::move(reason); }

private:
    enum class ValueType : unsigned char { Int, Float };
    struct Entry {
        ValueType type = ValueType::Int;
        int intValue = 0;
        float floatValue = 0;
        bool pending = false;
    };

    PrefsStore() = default;
    void markPending(Entry& entry);
    // Opens the file and takes in what it holds (keys written this run keep their pending values).
    Sqlite::OpenOutcome attach(Sqlite::Logging logging, std::string& problem);
    bool commitPending(std::string& reason);

    // std::less<> lets a std::string_view find its entry without building a std::string, so the
    // per-frame "write the same flag, save" path allocates nothing.
    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> nanReported_;   // keys whose NaN was logged
    std::size_t pendingCount_ = 0;
    bool failureLogged_ = false;
    bool retry_ = false;   // the file was left as it is: each save opens it again
    std::optional<std::string> commitFailure_;
    std::filesystem::path file_;
    Sqlite::Connection db_;
    Sqlite::Statement upsert_;   // after db_: finalised before the connection closes
};
