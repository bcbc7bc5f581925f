#include "platform/store/sqlite_store.h"

#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "platform/log/log.h"
#include "platform/store/store_file.h"

namespace fs = std::filesystem;

namespace Sqlite {

namespace {

// Long enough to ride out another instance's short save, short enough not to stall a frame badly
// when a commit is retried while some other program keeps the file locked.
constexpr int busyTimeoutMs = 100;

// What an attempt at the file came to. Only Unusable moves a file aside: a file that is not a
// database of ours. Every other failure (no access, no space, no file handles, a lock, a read-only
// file, an I/O error) says nothing about the file, which may hold every record the player has;
// those leave it as it is. The choice lies in verdictOf alone.
enum class Verdict { Ok, Unusable, LeaveBe };

Verdict verdictOf(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:      // a schema or a table that is not ours
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT: return Verdict::Unusable;
        default: return Verdict::LeaveBe;
    }
}

struct Attempt {
    Verdict verdict = Verdict::Unusable;
    Connection db;
    bool created = false;    // our table was made
    bool busy = false;       // the failure was another program's lock
    std::string problem;     // what is wrong, when it is not Ok
    std::string mended;      // the index damage that was rebuilt, if any
};

Attempt failed(Attempt& attempt, Failure failure) {
    attempt.verdict = verdictOf(failure.code);
    attempt.busy = isBusy(failure.code);
    attempt.problem = std::move(failure.message);
    attempt.db = Connection();
    return std::move(attempt);
}

// SQLite's "unable to open database file" does not say why; the system's error does.
Failure withSystemError(sqlite3* db, Failure failure) {
    const int primary = failure.code & 0xff;
    const int error = db ? sqlite3_system_errno(db) : 0;
    if (error != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_PERM))
        failure.message += std::string(": ") + std::strerror(error);
    return failure;
}

std::string upperCase(std::string s) {
    for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The game's table has exactly these columns; anything else under its name belongs to something
// else, and writing our rows into it would land them in columns that mean something else.
std::string foreignTableProblem(const StoreLayout& layout, sqlite3* db) {
    Statement info;
    const std::string pragma = std::string("PRAGMA table_info(") + layout.table + ")";
    if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &info.stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    std::string shape;
    std::size_t index = 0;
    bool ours = true;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        const std::string name = columnText(info.stmt, 1);
        const std::string declared = columnText(info.stmt, 2);
        const bool notNull = sqlite3_column_int(info.stmt, 3) != 0;
        const int pk = sqlite3_column_int(info.stmt, 5);
        if (index >= layout.columns.size()) {
            ours = false;
        } else {
            const Column& want = layout.columns[index];
            if (name != want.name || upperCase(declared) != want.type || pk != want.primaryKey ||
                (want.notNull != NotNull::Any && notNull != (want.notNull == NotNull::Yes)))
                ours = false;
        }
        const std::string type = layout.typeWording == TypeWording::UpperCase ? upperCase(declared) : declared;
        if (!shape.empty()) shape += ", ";
        shape += name;
        if (!type.empty()) shape.append(" ").append(type);
        ++index;
    }
    if (ours && index == layout.columns.size()) return {};
    std::string names;
    for (const Column& c : layout.columns) {
        if (!names.empty()) names += ", ";
        names += c.name;
    }
    return std::string("its ") + layout.table + " table has the columns (" + shape + "), not the game's (" + names + ")";
}

// The checks report page by page over many lines, headed "*** in database main ***"; the log
// line needs only the first finding.
std::string firstFinding(const std::vector<std::string>& report) {
    for (const std::string& row : report) {
        std::size_t start = 0;
        while (start < row.size()) {
            std::size_t end = row.find('\n', start);
            if (end == std::string::npos) end = row.size();
            std::string line = row.substr(start, end - start);
            if (!line.empty() && line.rfind("***", 0) != 0) return line;
            start = end + 1;
        }
    }
    return "the integrity check failed";
}

// integrity_check's findings about an index whose entries do not match the rows ("row 3 missing
// from index ...", "wrong # of entries in index ...", "non-unique entry in index ..."): the rows
// are whole and REINDEX rebuilds the index from them.
bool onlyIndexFindings(const std::vector<std::string>& report) {
    for (const std::string& row : report)
        if (row.find(" index ") == std::string::npos) return false;
    return !report.empty();
}

// The check's report, one row a finding; {"ok"} for a sound file.
// quick_check first, whose report names a damaged page where integrity_check may only fail.
std::optional<Failure> runCheck(sqlite3* db, Check kind, std::vector<std::string>& report) {
    for (const char* sql : {"PRAGMA quick_check(1)", "PRAGMA integrity_check(100)"}) {
        report.clear();
        Statement check;
        int rc = sqlite3_prepare_v2(db, sql, -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return withSystemError(db, failureOf(db, rc));
        while ((rc = sqlite3_step(check.stmt)) == SQLITE_ROW) report.push_back(columnText(check.stmt, 0));
        if (rc != SQLITE_DONE) return withSystemError(db, failureOf(db, rc));
        if (kind == Check::Quick || report.size() != 1 || report[0] != "ok") break;
    }
    return std::nullopt;
}

bool isOk(const std::vector<std::string>& report) { return report.size() == 1 && report[0] == "ok"; }

// The tables of another program in a file that lacks ours: "a, b", or "" when there are none.
std::string otherTables(sqlite3* db) {
    Statement tables;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
                               "ESCAPE '!' ORDER BY name",
                           -1, &tables.stmt, nullptr) != SQLITE_OK)
        return {};
    std::string names;
    while (sqlite3_step(tables.stmt) == SQLITE_ROW) names += (names.empty() ? "" : ", ") + columnText(tables.stmt, 0);
    return names;
}

Attempt tryOpen(const StoreLayout& layout, const fs::path& file, const PrepareStep& prepare) {
    Attempt attempt;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.db = Connection(raw);
    if (rc != SQLITE_OK)
        return failed(attempt, withSystemError(raw, {rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)}));
    sqlite3* db = attempt.db.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    // A header that looks right is not enough: a torn or damaged file fails here, at open, instead of
    // at the first save in the middle of a song.
    {
        std::vector<std::string> report;
        if (std::optional<Failure> failure = runCheck(db, layout.check, report)) return failed(attempt, *failure);
        if (!isOk(report) && layout.check == Check::Integrity && onlyIndexFindings(report)) {
            const std::string finding = firstFinding(report);
            rc = sqlite3_exec(db, "REINDEX", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return failed(attempt, failureOf(db, rc));
            if (std::optional<Failure> failure = runCheck(db, layout.check, report)) return failed(attempt, *failure);
            if (isOk(report)) attempt.mended = finding;
        }
        if (!isOk(report)) return failed(attempt, {SQLITE_CORRUPT, "damaged: " + firstFinding(report)});
    }

    {
        Statement kind;
        rc = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE lower(name) = ?1", -1, &kind.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(attempt, failureOf(db, rc));
        sqlite3_bind_text(kind.stmt, 1, layout.table, -1, SQLITE_STATIC);
        rc = sqlite3_step(kind.stmt);
        if (rc == SQLITE_ROW) {
            const std::string type = columnText(kind.stmt, 0);
            if (type != "table")
                return failed(attempt, {SQLITE_ERROR, "it holds a " + type + " named " + layout.table +
                                                          ", not the game's table"});
            std::string problem = foreignTableProblem(layout, db);
            if (!problem.empty()) return failed(attempt, {SQLITE_ERROR, std::move(problem)});
        } else if (rc == SQLITE_DONE) {
            // Another program's database: adding our table to it would mix our rows into its file.
            if (const std::string others = otherTables(db); !others.empty())
                return failed(attempt, {SQLITE_ERROR, "it is another program's database, with the tables (" + others +
                                                          ") and no " + layout.table + " table"});
            rc = sqlite3_exec(db, layout.createSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return failed(attempt, withSystemError(db, failureOf(db, rc)));
            attempt.created = true;
        } else {
            return failed(attempt, withSystemError(db, failureOf(db, rc)));
        }
    }

    if (std::optional<Failure> failure = prepare(db)) return failed(attempt, std::move(*failure));

    // The write probe. SQLite opens a file it may not write read-only without a word, and every save
    // would then fail; a lock taken by another program shows here too.
    if (sqlite3_db_readonly(db, "main") == 1)
        return failed(attempt, {SQLITE_READONLY, "SQLite can open it for reading only"});
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(attempt, withSystemError(db, failureOf(db, rc)));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    attempt.verdict = Verdict::Ok;
    return attempt;
}

// A store file that is a link is followed only within the data folder, as the assets loader
// keeps to its root: a link elsewhere would have the game write over some other file.
std::optional<std::string> linkOutOfFolder(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return std::nullopt;
    const fs::path target = fs::weakly_canonical(file, ec);
    if (ec) return "is a link that cannot be followed (" + ec.message() + ")";
    const fs::path folder = fs::weakly_canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    if (ec) return "is a link that cannot be followed (" + ec.message() + ")";
    const fs::path inside = target.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..")
        return "is a link to " + target.string() + ", outside the data folder " + folder.string();
    return std::nullopt;
}

}  // namespace

Failure failureOf(sqlite3* db, int code) { return {code, sqlite3_errmsg(db)}; }

OpenedStore openStore(const StoreLayout& layout, const fs::path& file, const PrepareStep& prepare, Logging logging) {
    const std::string tag = std::string(layout.tag) + ": ";
    const std::string name = file.string();
    auto memoryOnly = [&](const std::string& why) {
        Log::line(why + "; " + layout.memoryOnly);
        return OpenedStore{OpenOutcome::MemoryOnly, Connection(), why.substr(tag.size())};
    };
    if (file.empty()) return memoryOnly(tag + "no data folder is known (neither XDG_DATA_HOME nor HOME is set)");
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return memoryOnly(tag + "cannot create the folder " + folder.string() + " for " + name + " (" +
                              ec.message() + ")");
    }
    if (const std::optional<std::string> link = linkOutOfFolder(file))
        return memoryOnly(tag + name + " " + *link + "; it is left as it is");

    Attempt attempt = tryOpen(layout, file, prepare);
    if (!attempt.mended.empty())
        Log::line(tag + name + " had a damaged index (" + attempt.mended + "); rebuilt its indexes from the rows");
    if (attempt.verdict == Verdict::Ok)
        return {attempt.created ? OpenOutcome::Created : OpenOutcome::Opened, std::move(attempt.db), {}};
    const bool exists = StoreFile::exists(file);
    if (attempt.verdict == Verdict::LeaveBe || !exists) {
        std::string line;
        if (attempt.busy)
            line = tag + name + " is locked by another program (" + attempt.problem + "); left as it is, ";
        else if (!exists)
            line = tag + "cannot create " + name + " (" + attempt.problem + "); ";
        else
            line = tag + "cannot use " + name + " (" + attempt.problem + "); left as it is, ";
        if (logging == Logging::All) Log::line(line + layout.leftAsItIs);
        return {OpenOutcome::LeftAsItIs, Connection(), attempt.problem};
    }

    const std::string what = tag + name + " is not a usable " + layout.kind + " store (" + attempt.problem + ")";
    std::string moveError;
    const std::optional<fs::path> target = StoreFile::moveAside(file, moveError);
    if (!target) return memoryOnly(what + " and cannot be moved aside (" + moveError + ")");
    Attempt fresh = tryOpen(layout, file, prepare);
    if (fresh.verdict != Verdict::Ok)
        return memoryOnly(what + "; moved it to " + target->string() + ", but cannot create a new one (" +
                          fresh.problem + ")");
    Log::line(what + "; moved it to " + target->string() + " and " + layout.freshStart);
    return {OpenOutcome::MovedAside, std::move(fresh.db), {}};
}

}  // namespace Sqlite
