// The ladder both SQLite stores open their file with: the line each store writes on each rung, word
// for word, and what the ladder reports to its store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/store/analytics_store.h"
#include "platform/store/prefs_store.h"
#include "platform/store/sqlite_store.h"

#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, as ctest runs them side by side.
struct TempDir : test_support::ScopedTempDir {
    TempDir() : ScopedTempDir("cleave-sqlite-store") {}
};

// Must return void, as ASSERT_EQ leaves through a bare return. A failed open therefore ends only
// this helper: the fixture that called it runs on, with the failure already recorded. SQLite
// accepts a null error in sqlite3_free, so the success path needs no test of its own.
void exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Resumes after the inserted text, so a replacement that contains the searched word is not
// expanded again and the loop ends. The searched word must not be empty, since an empty string is
// found at every position.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Finds the files the ladder moved away, by the start of their names: for notes.sqlite3 that is
// "notes.sqlite3.corrupt-" and whatever follows. The parent folder has to exist, as
// directory_iterator throws otherwise.
std::vector<fs::path> copiesAside(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can match only at the start of the name. A rollback journal lying
        // beside a copy would share its prefix, so it is left out to keep the count at one per
        // database.
        if (name.rfind(prefix, 0) == 0 && name.find("-journal") == std::string::npos) found.push_back(e.path());
    }
    return found;
}

// Each fixture gets a folder of its own and the store's file name and table, and gives the file to open.
using Fixture = fs::path (*)(const fs::path& dir, const char* fileName, const std::string& table);

// An empty path is how the stores are told that no data folder is known.
fs::path noFileName(const fs::path&, const char*, const std::string&) { return {}; }

// A regular file stands where a parent folder is needed, so creating the folder "cleave" below it
// fails with "Not a directory". The stream is a temporary, closed and flushed at the end of its
// statement.
fs::path fileWhereTheFolderGoes(const fs::path& dir, const char* fileName, const std::string&) {
    std::ofstream(dir / "blocker") << "a file where the data folder should be";
    return dir / "blocker" / "cleave" / fileName;
}

// Makes a sound database, so that the lock is the only thing that stops a store from reading it.
fs::path lockedFile(const fs::path& dir, const char* fileName, const std::string&) {
    fs::path file = dir / fileName;
    exec(file, "CREATE TABLE notes(text TEXT)");
    return file;   // the test holds the lock
}

// Common file systems allow 255 bytes in one name, so 300 can never be created. The folder itself
// is fine, which takes the ladder past the folder step to the failing open.
fs::path nameTooLong(const fs::path& dir, const char*, const std::string&) {
    return dir / std::string(300, 'n');
}

// SQLite opens a file lazily: the open itself succeeds here, and the missing header is noticed
// only at the first read.
fs::path notADatabase(const fs::path& dir, const char* fileName, const std::string&) {
    std::ofstream(dir / fileName) << "this is not a database, it is a text file that only looks long enough";
    return dir / fileName;
}

// A table with the right name and the wrong columns, so looking for the name alone would accept
// it. The two stores report the second type differently, varchar(10) for prefs and VARCHAR(10) for
// analytics.
fs::path foreignTable(const fs::path& dir, const char* fileName, const std::string& table) {
    // SQLite gives the standard types in upper case, any other type as it was written.
    exec(dir / fileName, "CREATE TABLE " + table + "(id integer, what varchar(10))");
    return dir / fileName;
}

// A view shares one namespace with tables and answers a SELECT just as they do, so only its kind
// in the schema tells it from the store's table.
fs::path viewOfTheName(const fs::path& dir, const char* fileName, const std::string& table) {
    exec(dir / fileName, "CREATE TABLE t(x); CREATE VIEW " + table + " AS SELECT x FROM t");
    return dir / fileName;
}

// Pages of another table overwritten: the header still says SQLite.
fs::path damagedPages(const fs::path& dir, const char* fileName, const std::string&) {
    fs::path file = dir / fileName;
    // The page size has to be set before the first table is written, because the offsets below
    // count on pages of 1024 bytes. The 400 rows, each over 23 bytes, make the file long enough to
    // reach past the damaged stretch.
    std::string sql = "PRAGMA page_size = 1024; CREATE TABLE filler(text TEXT); BEGIN;";
    for (int i = 0; i < 400; ++i) sql += "INSERT INTO filler VALUES ('row-number-" + std::to_string(i) + "-padded-out');";
    exec(file, sql + "COMMIT;");
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    // Pages count from 1, so offset 2048 is the start of page 3, and 4096 bytes cover pages 3 to
    // 6. Page 1, with the header and the schema, stays whole: the file opens and lists its tables,
    // and only a check of the pages finds the damage. The expected line names page 6, the last one
    // overwritten.
    bytes.seekp(2048);
    bytes << std::string(4096, static_cast<char>(0xA5));
    return file;
}

// SQLite cannot open a folder as a database. Unlike an unusable file, it must stay where it is and
// not be moved aside.
fs::path folderInItsPlace(const fs::path& dir, const char* fileName, const std::string&) {
    fs::create_directory(dir / fileName);
    return dir / fileName;
}

// A healthy database that merely belongs to someone else. It holds a row, so it is not to be taken
// for an empty file that a store could fill.
fs::path anotherProgramsDatabase(const fs::path& dir, const char* fileName, const std::string&) {
    exec(dir / fileName, "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES ('a', '1')");
    return dir / fileName;
}

// The data folder's store is a link to a file beside the folder, outside it.
fs::path linkOutOfTheFolder(const fs::path& dir, const char* fileName, const std::string&) {
    // The link sits one level down, in "data", so that its target lies outside the store's folder
    // yet still inside the test's own.
    fs::create_directory(dir / "data");
    std::ofstream(dir / "outside.sqlite3") << "someone else's file";
    fs::create_symlink(dir / "outside.sqlite3", dir / "data" / fileName);
    return dir / "data" / fileName;
}

// What differs between the two stores, so that one table of cases can serve both.
struct StoreKind {
    const char* name;
    const char* fileName;
    // Given to the fixtures that plant a foreign table or a view under the store's own name.
    const char* table;
    const char* memoryOnly;   // ends each line of a store left without its file
    const char* left;         // ends each line of a file left as it is
    std::function<bool(const fs::path&)> open;   // true: the store has its file
};

// The memoryOnly text brings its own "; " while the left text does not: the expected lines put
// {memory} straight after the fault, but write "; " or ", " before {left}.
const StoreKind prefs{"prefs", prefsFileName, "prefs",
                      "; preferences are kept in memory only and nothing is saved this run",
                      "the preferences are kept in memory and each save tries the file again",
                      [](const fs::path& f) { return PrefsStore::open(f)->persistent(); }};
const StoreKind analytics{"analytics", analyticsFileName, "events", "; analytics events are not recorded this run",
                          "events are not recorded until an event finds it writable",
                          [](const fs::path& f) { return AnalyticsStore::open(f)->writing(); }};

// Has to agree with createSql below. The id is NotNull::No because its declaration says PRIMARY
// KEY without NOT NULL, and SQLite reports such a column as nullable.
constexpr Sqlite::Column notesColumns[] = {
    {"id", "INTEGER", Sqlite::NotNull::No, 1},
    {"text", "TEXT", Sqlite::NotNull::Yes, 0},
};
// A layout for the Ladder tests, which need a store step they can make fail at will.
constexpr Sqlite::StoreLayout notesSpec{
    .tag = "notes",
    .kind = "notes",
    .memoryOnly = "notes are not kept",
    .freshStart = "starting a new one",
    .leftAsItIs = "notes wait for the next try",
    .table = "notes",
    .columns = notesColumns,
    .createSql = "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT NOT NULL)",
    .typeWording = Sqlite::TypeWording::AsDeclared,
    .check = Sqlite::Check::Quick,
};

}  // namespace

TEST(SqliteStore, EachStoreNamesTheFileTheFaultAndWhatHappensNextInItsOwnWords) {
    struct Case {
        const StoreKind& store;
        const char* what;
        Fixture make;
        // True where the ladder moved the old file aside and began a new one, false where the
        // store went on without a file.
        bool hasFile;
        const char* line;   // {file}, {folder} and {aside} stand for the paths
    };
    const Case cases[] = {
        {prefs, "no file name", noFileName, false,
         "prefs: no data folder is known (neither XDG_DATA_HOME nor HOME is set){memory}"},
        {analytics, "no file name", noFileName, false,
         "analytics: no data folder is known (neither XDG_DATA_HOME nor HOME is set){memory}"},
        {prefs, "a file where the folder goes", fileWhereTheFolderGoes, false,
         "prefs: cannot create the folder {folder} for {file} (Not a directory){memory}"},
        {analytics, "a file where the folder goes", fileWhereTheFolderGoes, false,
         "analytics: cannot create the folder {folder} for {file} (Not a directory){memory}"},
        {prefs, "locked", lockedFile, false, "prefs: {file} is locked by another program (database is locked); left as it is, {left}"},
        {analytics, "locked", lockedFile, false,
         "analytics: {file} is locked by another program (database is locked); left as it is, {left}"},
        {prefs, "a name too long", nameTooLong, false, "prefs: cannot create {file} (unable to open database file: File name too long); {left}"},
        {analytics, "a name too long", nameTooLong, false,
         "analytics: cannot create {file} (unable to open database file: File name too long); {left}"},
        {prefs, "a folder in its place", folderInItsPlace, false,
         "prefs: cannot use {file} (unable to open database file: Is a directory); left as it is, {left}"},
        {analytics, "a folder in its place", folderInItsPlace, false,
         "analytics: cannot use {file} (unable to open database file: Is a directory); left as it is, {left}"},
        {prefs, "a link out of the data folder", linkOutOfTheFolder, false,
         "prefs: {file} is a link to {outside}, outside the data folder {folder}; it is left as it is{memory}"},
        {analytics, "a link out of the data folder", linkOutOfTheFolder, false,
         "analytics: {file} is a link to {outside}, outside the data folder {folder}; it is left as it is{memory}"},
        {prefs, "another program's database", anotherProgramsDatabase, true,
         "prefs: {file} is not a usable preferences store (it is another program's database, with the tables "
         "(contacts) and no prefs table); moved it to {aside} and starting with empty preferences"},
        {analytics, "another program's database", anotherProgramsDatabase, true,
         "analytics: {file} is not a usable analytics store (it is another program's database, with the tables "
         "(contacts) and no events table); moved it to {aside} and recording into a new one"},
        {prefs, "not a database", notADatabase, true,
         "prefs: {file} is not a usable preferences store (file is not a database); moved it to {aside} and "
         "starting with empty preferences"},
        {analytics, "not a database", notADatabase, true,
         "analytics: {file} is not a usable analytics store (file is not a database); moved it to {aside} and "
         "recording into a new one"},
        {prefs, "a foreign table", foreignTable, true,
         "prefs: {file} is not a usable preferences store (its prefs table has the columns (id INTEGER, what "
         "varchar(10)), not the game's (key, type, value)); moved it to {aside} and starting with empty preferences"},
        {analytics, "a foreign table", foreignTable, true,
         "analytics: {file} is not a usable analytics store (its events table has the columns (id INTEGER, what "
         "VARCHAR(10)), not the game's (id, time, run_seconds, name, params, x, y, z)); moved it to {aside} and "
         "recording into a new one"},
        {prefs, "a view", viewOfTheName, true,
         "prefs: {file} is not a usable preferences store (it holds a view named prefs, not the game's table); "
         "moved it to {aside} and starting with empty preferences"},
        {analytics, "a view", viewOfTheName, true,
         "analytics: {file} is not a usable analytics store (it holds a view named events, not the game's "
         "table); moved it to {aside} and recording into a new one"},
        {prefs, "damaged pages", damagedPages, true,
         "prefs: {file} is not a usable preferences store (damaged: Page 6: btreeInitPage() returns error code "
         "11); moved it to {aside} and starting with empty preferences"},
        {analytics, "damaged pages", damagedPages, true,
         "analytics: {file} is not a usable analytics store (damaged: Page 6: btreeInitPage() returns error code "
         "11); moved it to "
         "{aside} and recording into a new one"},
    };
    const TempDir temp;
    // With an empty path the numbered folders below would be made in the working directory.
    ASSERT_FALSE(temp.path().empty());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store.name) + ": " + c.what);
        // A folder for each case keeps the copies set aside in one case out of the count in the
        // next.
        const fs::path dir = temp.path() / std::to_string(n++);
        fs::create_directory(dir);
        const fs::path file = c.make(dir, c.store.fileName, c.store.table);
        sqlite3* holder = nullptr;
        // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
        // statement. The holder stays open across the store's attempt, so even a read by the store
        // meets "database is locked".
        if (c.make == lockedFile) {
            ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }

        Log::startCapture();
        const bool hasFile = c.store.open(file);
        const std::vector<std::string> lines = Log::stopCapture();
        // Ends the transaction and frees the lock. In the other cases holder is null, which
        // sqlite3_close accepts as a no-op.
        sqlite3_close(holder);

        std::string expected = c.line;
        replaceAll(expected, "{memory}", c.store.memoryOnly);
        replaceAll(expected, "{left}", c.store.left);
        replaceAll(expected, "{file}", file.string());
        replaceAll(expected, "{folder}", file.parent_path().string());
        // Two levels up from the link: for case 10, 10/data/ and the file name lead to
        // 10/outside.sqlite3.
        replaceAll(expected, "{outside}", (file.parent_path().parent_path() / "outside.sqlite3").string());
        // The copy's full name is not known beforehand, so it is read from the disk. Exactly one
        // copy must exist before copies[0] is used.
        if (expected.find("{aside}") != std::string::npos) {
            const std::vector<fs::path> copies = copiesAside(file);
            ASSERT_EQ(copies.size(), 1u);
            replaceAll(expected, "{aside}", copies[0].string());
        } else if (!file.empty() && fs::is_directory(file.parent_path())) {
            // Reached only when the parent folder exists. Without that condition, the empty path
            // and the path below "blocker" would make directory_iterator throw.
            EXPECT_TRUE(copiesAside(file).empty());   // left as it is
        }
        // Comparing the whole vector also fails on a second line or on none.
        EXPECT_EQ(lines, std::vector<std::string>{expected});
        EXPECT_EQ(hasFile, c.hasFile);
    }
}

// A store of the test's own, to see what the ladder reports and when it calls the store's own step.
class Ladder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Log::startCapture();
    }
    // Runs even when an ASSERT cut the test short, so capturing does not carry over into the next
    // test.
    void TearDown() override { Log::stopCapture(); }

    // Opens the file; the store's step fails with `failCode` on its first `failures` calls.
    Sqlite::OpenedStore open(int failures = 0, int failCode = SQLITE_ERROR) {
        // Reset on each open, so the counts checked in the tests are those of the latest open
        // alone.
        prepareCalls = 0;
        return Sqlite::openStore(notesSpec, file, [&, failures, failCode](sqlite3*) -> std::optional<Sqlite::Failure> {
            // The count is compared before it goes up. With failures = 1 the first call sees 0 < 1
            // and fails, the second sees 1 < 1 and succeeds, leaving prepareCalls at 2.
            if (prepareCalls++ < failures) return Sqlite::Failure{failCode, "the store's own step failed"};
            return std::nullopt;
        });
    }

    // Must stay declared before file, whose initializer reads dir.path(); members are built in the
    // order of declaration.
    TempDir dir;
    fs::path file = dir.path() / "folder" / "notes.sqlite3";   // the folder does not exist yet
    int prepareCalls = 0;
};

TEST_F(Ladder, ANewFileIsCreatedThenOpenedAndTheStoresStepRunsOnEach) {
    Sqlite::OpenedStore first = open();
    EXPECT_EQ(first.outcome, Sqlite::OpenOutcome::Created);
    EXPECT_EQ(prepareCalls, 1);
    ASSERT_TRUE(first.db);
    // Writing a row shows that the table exists and the file can be written, beyond the outcome
    // saying so.
    EXPECT_EQ(sqlite3_exec(first.db.get(), "INSERT INTO notes(text) VALUES ('kept')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Lets go of the first connection, so the second open meets a finished file that nobody else
    // holds.
    first = {};

    const Sqlite::OpenedStore second = open();
    EXPECT_EQ(second.outcome, Sqlite::OpenOutcome::Opened);
    EXPECT_TRUE(second.db);
    EXPECT_EQ(prepareCalls, 1);
    // Capturing began in SetUp, so this covers both opens: neither creating nor reopening a sound
    // file logs a line.
    EXPECT_TRUE(Log::captured().empty());
    EXPECT_TRUE(copiesAside(file).empty());
}

TEST_F(Ladder, AFailingStoreStepMovesTheFileAsideOnlyWhenTheFileIsNotADatabaseOfOurs) {
    ASSERT_EQ(open().outcome, Sqlite::OpenOutcome::Created);

    // A lock, no access, no space, no file handles, a read-only file, an I/O error: nothing is
    // wrong with the file itself, which may hold every record there is.
    for (const int code : {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_FULL, SQLITE_READONLY,
                           SQLITE_IOERR, SQLITE_NOMEM, SQLITE_IOERR_SHORT_READ}) {
        // Only the first call fails, so a ladder that wrongly went on to a new file would succeed
        // there and show up as another outcome. SQLITE_IOERR_SHORT_READ is an extended code, 522,
        // whose low byte is SQLITE_IOERR, 10: it has to be judged by that primary code. Each round
        // leaves the file in place for the next.
        const Sqlite::OpenedStore left = open(1, code);
        EXPECT_EQ(left.outcome, Sqlite::OpenOutcome::LeftAsItIs) << code;
        EXPECT_EQ(left.problem, "the store's own step failed") << code;
        EXPECT_FALSE(left.db);
        EXPECT_TRUE(copiesAside(file).empty()) << code;
    }
    // Drops the lines gathered in the loop, so that the two opens below account for all those
    // counted at the end.
    Log::stopCapture();
    Log::startCapture();

    // Anything else: moved aside, and the step runs again, on the new file.
    const Sqlite::OpenedStore replaced = open(1, SQLITE_ERROR);
    EXPECT_EQ(replaced.outcome, Sqlite::OpenOutcome::MovedAside);
    EXPECT_TRUE(replaced.db);
    // One call on the old file, which failed, and one on its replacement.
    EXPECT_EQ(prepareCalls, 2);
    EXPECT_EQ(copiesAside(file).size(), 1u);

    // Failing on the new file too: memory only, with the first copy kept aside.
    const Sqlite::OpenedStore lost = open(2, SQLITE_ERROR);
    EXPECT_EQ(lost.outcome, Sqlite::OpenOutcome::MemoryOnly);
    EXPECT_FALSE(lost.db);
    // One copy from each of the last two opens; the new file that failed as well is not kept as a
    // third.
    EXPECT_EQ(copiesAside(file).size(), 2u);
    const std::vector<std::string>& lines = Log::captured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(", but cannot create a new one (the store's own step failed); notes are not kept"),
              std::string::npos)
        << lines[1];
}
