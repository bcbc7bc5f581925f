#include "platform/store/sqlite_store.h"

#include <system_error>
#include <utility>

#include <sqlite3.h>

#include "platform/log/log.h"
#include "platform/store/store_file.h"

namespace fs = std::filesystem;

namespace Sqlite {

namespace {

// Long enough to ride out another instance's short save, short enough not to stall a frame badly
// when a commit is retried while some other program keeps the file locked.
constexpr int busyTimeoutMs = 100;

// What an attempt at the file came to. Only Unusable moves a file aside; the choice of which
// failures leave the file as it is lies in verdictOf alone.
enum class Verdict { Ok, Unusable, Busy };

Verdict verdictOf(int code) { return isBusy(code) ? Verdict::Busy : Verdict::Unusable; }

struct Attempt {
    Verdict verdict = Verdict::Unusable;
    Connection db;
    bool created = false;    // our table was made
    std::string problem;     // what is wrong, when it is not Ok
};

Attempt failed(Attempt& attempt, Failure failure) {
    attempt.verdict = verdictOf(failure.code);
    attempt.problem = std::move(failure.message);
    attempt.db = Connection();
    return std::move(attempt);
}

std::string upperCase(std::string s) {
    for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The game's table has exactly these columns; anything else under its name belongs to something
// else, and writing our rows into it would land them in columns that mean something else.
std::string foreignTableProblem(const StoreSpec& spec, sqlite3* db) {
    Statement info;
    const std::string pragma = std::string("PRAGMA table_info(") + spec.table + ")";
    if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &info.stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    std::string shape;
    std::size_t index = 0;
    bool ours = true;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        const std::string name = columnText(info.stmt, 1);
        const std::string declared = columnText(info.stmt, 2);
        const bool notNull = sqlite3_column_int(info.stmt, 3) != 0;
        const int pk = sqlite3_column_int(info.stmt, 5);
        if (index >= spec.columns.size()) {
            ours = false;
        } else {
            const Column& want = spec.columns[index];
            if (name != want.name || upperCase(declared) != want.type || pk != want.primaryKey ||
                (want.notNull != NotNull::Any && notNull != (want.notNull == NotNull::Yes)))
                ours = false;
        }
        const std::string type = spec.typeWording == TypeWording::UpperCase ? upperCase(declared) : declared;
        if (!shape.empty()) shape += ", ";
        shape += name;
        if (!type.empty()) shape.append(" ").append(type);
        ++index;
    }
    if (ours && index == spec.columns.size()) return {};
    std::string names;
    for (const Column& c : spec.columns) {
        if (!names.empty()) names += ", ";
        names += c.name;
    }
    return std::string("its ") + spec.table + " table has the columns (" + shape + "), not the game's (" + names + ")";
}

// quick_check reports page by page over many lines, headed "*** in database main ***"; the log
// line needs only the first finding.
std::string firstFinding(const std::string& verdict) {
    std::size_t start = 0;
    while (start < verdict.size()) {
        std::size_t end = verdict.find('\n', start);
        if (end == std::string::npos) end = verdict.size();
        std::string line = verdict.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        start = end + 1;
    }
    return "the integrity check failed";
}

Attempt tryOpen(const StoreSpec& spec, const fs::path& file, const PrepareStep& prepare) {
    Attempt attempt;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.db = Connection(raw);
    if (rc != SQLITE_OK) return failed(attempt, {rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)});
    sqlite3* db = attempt.db.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    // A header that looks right is not enough: a torn or damaged file fails here, at open, instead of
    // at the first save in the middle of a song.
    {
        Statement check;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(attempt, failureOf(db, rc));
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failed(attempt, failureOf(db, rc));
        const std::string verdict = columnText(check.stmt, 0);
        if (verdict != "ok") {
            const std::string finding = spec.damageWording == DamageWording::FirstFinding
                                            ? firstFinding(verdict)
                                            : verdict.substr(0, verdict.find('\n'));
            return failed(attempt, {SQLITE_CORRUPT, "damaged: " + finding});
        }
    }

    {
        Statement kind;
        rc = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE lower(name) = ?1", -1, &kind.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(attempt, failureOf(db, rc));
        sqlite3_bind_text(kind.stmt, 1, spec.table, -1, SQLITE_STATIC);
        rc = sqlite3_step(kind.stmt);
        if (rc == SQLITE_ROW) {
            const std::string type = columnText(kind.stmt, 0);
            if (type != "table")
                return failed(attempt, {SQLITE_ERROR, "it holds a " + type + " named " + spec.table +
                                                          ", not the game's table"});
            std::string problem = foreignTableProblem(spec, db);
            if (!problem.empty()) return failed(attempt, {SQLITE_ERROR, std::move(problem)});
        } else if (rc == SQLITE_DONE) {
            rc = sqlite3_exec(db, spec.createSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return failed(attempt, failureOf(db, rc));
            attempt.created = true;
        } else {
            return failed(attempt, failureOf(db, rc));
        }
    }

    if (std::optional<Failure> failure = prepare(db)) return failed(attempt, std::move(*failure));
    attempt.verdict = Verdict::Ok;
    return attempt;
}

}  // namespace

Failure failureOf(sqlite3* db, int code) { return {code, sqlite3_errmsg(db)}; }

OpenedStore openStore(const StoreSpec& spec, const fs::path& file, const PrepareStep& prepare) {
    const std::string tag = std::string(spec.tag) + ": ";
    const std::string name = file.string();
    auto memoryOnly = [&](const std::string& why) {
        Log::line(why + "; " + spec.memoryOnly);
        return OpenedStore{};
    };
    if (file.empty()) return memoryOnly(tag + "no data folder is known (neither XDG_DATA_HOME nor HOME is set)");
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return memoryOnly(tag + "cannot create the folder " + folder.string() + " for " + name + " (" +
                              ec.message() + ")");
    }

    Attempt attempt = tryOpen(spec, file, prepare);
    if (attempt.verdict == Verdict::Ok)
        return {attempt.created ? OpenOutcome::Created : OpenOutcome::Opened, std::move(attempt.db)};
    if (attempt.verdict == Verdict::Busy)
        return memoryOnly(tag + name + " is locked by another program (" + attempt.problem + ")");
    if (!StoreFile::exists(file)) return memoryOnly(tag + "cannot create " + name + " (" + attempt.problem + ")");

    const std::string what = tag + name + " is not a usable " + spec.kind + " store (" + attempt.problem + ")";
    std::string moveError;
    const std::optional<fs::path> target = StoreFile::moveAside(file, moveError);
    if (!target) return memoryOnly(what + " and cannot be moved aside (" + moveError + ")");
    Attempt fresh = tryOpen(spec, file, prepare);
    if (fresh.verdict != Verdict::Ok)
        return memoryOnly(what + "; moved it to " + target->string() + ", but cannot create a new one (" +
                          fresh.problem + ")");
    Log::line(what + "; moved it to " + target->string() + " and " + spec.freshStart);
    return {OpenOutcome::MovedAside, std::move(fresh.db)};
}

}  // namespace Sqlite
