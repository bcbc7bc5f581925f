// sqlite_store.h: the one ladder both SQLite stores (preferences, analytics) open their file with.
//   no file name, or its folder cannot be made -> memory only
//   open or create the file, quick_check it, find our table (made when absent) and check its columns,
//   then run the store's own step (pragmas, loading, statements); when all of that
//     succeeds                                 -> Opened, or Created when the table was made
//     fails as another program holds the file  -> memory only; the file is left as it is
//     fails and no file is there               -> memory only
//     fails otherwise (not a database of ours) -> moved aside with its journals and a new file made in
//                                                 its place (MovedAside); memory only if either fails
// Opened and Created log nothing; every other rung logs one line, "<tag>: ...", in the words of the
// store's StoreSpec. Which failures leave the file as it is is decided in one place (sqlite_store.cpp).
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/store/sqlite_statement.h"

namespace Sqlite {

enum class NotNull : unsigned char { No, Yes, Any };

struct Column {
    const char* name;
    const char* type;     // as declared, in upper case; "" for none
    NotNull notNull;
    int primaryKey;       // the column's place in the primary key; 0: not in it
};

// Two findings the stores word differently, each in its own words. A foreign table's column types:
// as declared (SQLite gives the standard ones in upper case) or all in upper case. The quick_check
// report: its first finding, or its first line, which for a damaged page is only the heading
// "*** in database main ***".
enum class TypeWording : unsigned char { AsDeclared, UpperCase };
enum class DamageWording : unsigned char { FirstFinding, FirstLine };

struct StoreSpec {
    const char* tag;           // "prefs": the log lines' module tag
    const char* kind;          // "preferences": "... is not a usable <kind> store (...)"
    const char* memoryOnly;    // ends every line that leaves the store without a file
    const char* freshStart;    // ends the line of a move aside: "...; moved it to <path> and <freshStart>"
    const char* table;         // the one table the store owns, in lower case
    std::span<const Column> columns;   // its columns, exactly, in order
    const char* createSql;     // makes the table in a file that lacks it
    TypeWording typeWording;
    DamageWording damageWording;
};

struct Failure {
    int code = 0;              // SQLite's result code: it decides between moving aside and leaving be
    std::string message;
};
Failure failureOf(sqlite3* db, int code);   // with SQLite's message for the connection

// The store's own last step on a checked connection; nothing, or what failed. It runs again on the
// file made after a move aside, so it starts from nothing each time and keeps what it makes only
// once it has all succeeded.
using PrepareStep = std::function<std::optional<Failure>(sqlite3* db)>;

enum class OpenOutcome : unsigned char {
    Opened,       // the file held our table
    Created,      // our table was made: a new file, an empty one, or one with only other tables
    MovedAside,   // the file was not a database of ours; it was moved aside and a new one made
    MemoryOnly,   // no file this run; the line logged says why
};

struct OpenedStore {
    OpenOutcome outcome = OpenOutcome::MemoryOnly;
    Connection db;             // empty when memory only
};

// Makes the file's folders, then climbs the ladder above. Never fails: the worst is memory only.
OpenedStore openStore(const StoreSpec& spec, const std::filesystem::path& file, const PrepareStep& prepare);

}  // namespace Sqlite
