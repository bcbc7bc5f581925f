// sqlite_store.h: the one ladder both SQLite stores (preferences, analytics) open their file with.
//   no file name, or its folder cannot be made  -> memory only
//   a link that leads out of the data folder     -> left as it is, memory only
//   open or create the file, check it (quick_check, or integrity_check where the layout asks; index
//   damage alone is mended by rebuilding the indexes), find our table (made only in a file without
//   tables) and check its columns, run the store's own step (pragmas, loading, statements), then
//   try a write (a read-only or locked file fails here, not at the first save); when all of that
//     succeeds                                        -> Opened, or Created when the table was made
//     fails for want of access, space, file handles,
//       a lock or write permission                    -> LeftAsItIs: the file is not touched; the
//                                                        store's step may have read what it could
//     fails and no file is there                      -> LeftAsItIs (cannot create it)
//     fails as the file is not a database of ours
//       (damaged, foreign, not SQLite)                -> moved aside with its journals and a new file
//                                                        made in its place (MovedAside); memory only
//                                                        if either fails
// Opened and Created log nothing, nor a mended index beyond one line; every other rung logs one
// line, "<tag>: ...", in the words of the store's StoreLayout (Quiet: none for LeftAsItIs, for a
// store that tries again). Which failures leave the file as it is is decided in one place
// (verdictOf in sqlite_store.cpp).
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

// A foreign table's column types, as the stores word them: as declared (SQLite gives the standard
// ones in upper case) or all in upper case.
enum class TypeWording : unsigned char { AsDeclared, UpperCase };

// quick_check reads every page but not whether the indexes match the rows; integrity_check does,
// at a cost that only a small file affords.
enum class Check : unsigned char { Quick, Integrity };

struct StoreLayout {
    const char* tag;           // "prefs": the log lines' module tag
    const char* kind;          // "preferences": "... is not a usable <kind> store (...)"
    const char* memoryOnly;    // ends every line that leaves the store without a file
    const char* freshStart;    // ends the line of a move aside: "...; moved it to <path> and <freshStart>"
    const char* leftAsItIs;    // ends the line of a file left as it is: "...; it is left as it is and <...>"
    const char* table;         // the one table the store owns, in lower case
    std::span<const Column> columns;   // its columns, exactly, in order
    const char* createSql;     // makes the table in a file that lacks it
    TypeWording typeWording;
    Check check;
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
    Created,      // our table was made: a new file, or an empty database
    MovedAside,   // the file was not a database of ours; it was moved aside and a new one made
    LeftAsItIs,   // the file cannot be used now (access, space, files, lock, read-only); untouched,
                  // and worth another try later
    MemoryOnly,   // no file this run; the line logged says why
};

enum class Logging : unsigned char { All, Quiet };

struct OpenedStore {
    OpenOutcome outcome = OpenOutcome::MemoryOnly;
    Connection db;             // empty unless Opened, Created or MovedAside
    std::string problem;       // why, for LeftAsItIs and MemoryOnly
};

// Makes the file's folders, then climbs the ladder above. Never fails: the worst is memory only.
OpenedStore openStore(const StoreLayout& layout, const std::filesystem::path& file, const PrepareStep& prepare,
                      Logging logging = Logging::All);

}  // namespace Sqlite
