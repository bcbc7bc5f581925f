// The preferences store against real files: what reaches the disk, when, and what happens to a file
// that is not ours.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/store/prefs_store.h"
#include "support/read_only_vfs.h"

#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, as ctest runs them side by side.
struct TempDir : test_support::ScopedTempDir {
    TempDir() : ScopedTempDir("cleave-prefs") {}
};

// Yields an empty string when the file cannot be opened, the same as for an empty file; binary
// mode keeps the bytes as they are on disk.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Opened beside the store to see what is really on disk.
class RawDb {
public:
    explicit RawDb(const fs::path& file) { sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
    ~RawDb() { sqlite3_close_v2(db_); }
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Each row's columns, as text ("" for NULL).
    std::vector<std::vector<std::string>> query(const std::string& sql) {
        // SQL that does not compile gives the same empty result as a query without rows. Only the
        // first statement is run, as prepare compiles no further.
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.emplace_back(text ? text : "");
            }
            out.push_back(std::move(row));
        }
        // Ends the read. A statement left open would hold its lock on the file and could block the
        // store's next commit.
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Everything a write to the file would change.
struct FileStamp {
    // Catches a file swapped for a new one with equal content, while the time catches a rewrite in
    // place with the same bytes.
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    std::string bytes;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return {st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, readBytes(file)};
}

std::vector<fs::path> corruptCopiesBeside(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        const std::string name = e.path().filename().string();
        // A journal moved aside with its database carries the same prefix, so it is left out and
        // the count is of databases alone.
        if (name.rfind(prefix, 0) == 0 && name.find("-journal") == std::string::npos) found.push_back(e.path());
    }
    return found;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Log::startCapture();
    }
    void TearDown() override { Log::stopCapture(); }

    static std::vector<std::string> logLines() { return Log::captured(); }

    TempDir dir;
    fs::path file = dir.path() / "data" / "cleave" / prefsFileName;   // folders do not exist yet
};

TEST_F(PrefsStoreTest, WhatWasSavedIsOnDiskEvenIfTheProcessDiesRightAfter) {
    // The child plays the game that dies. It cannot report through the test framework's checks, as
    // its results would die with it, so it answers by exit code: 0 when the store was on disk and
    // the save succeeded, 1 otherwise.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Leaked on purpose: _exit runs no destructor, as a crash would not.
        PrefsStore* store = PrefsStore::open(file).release();
        store->setFloat("S1EHS", 1234.5f);
        store->setInt("S1EMC", 321);
        store->setInt("S1ECB", 2);
        store->setInt("Negative", INT_MIN);
        store->setInt("Largest", INT_MAX);
        store->setFloat("Tiny", 1e-30f);
        store->setFloat("Infinite", std::numeric_limits<float>::infinity());
        store->setInt("あ", 7);
        const bool saved = store->persistent() && store->save();
        // Left pending after the save. A clean close would write it, so its absence later shows
        // that no destructor ran and that the rest came from save alone.
        store->setInt("NeverSaved", 1);
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto store = PrefsStore::open(file);
    ASSERT_TRUE(store->persistent());
    // Compared exactly: a float fits a double without loss, so going to SQLite's REAL and back
    // must return the same value, even for 1e-30f and infinity.
    EXPECT_EQ(store->getFloat("S1EHS", 0), 1234.5f);
    EXPECT_EQ(store->getInt("S1EMC", 0), 321);
    EXPECT_EQ(store->getInt("S1ECB", 0), 2);
    EXPECT_EQ(store->getInt("Negative", 0), INT_MIN);
    EXPECT_EQ(store->getInt("Largest", 0), INT_MAX);
    EXPECT_EQ(store->getFloat("Tiny", 0), 1e-30f);
    EXPECT_EQ(store->getFloat("Infinite", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->getInt("あ", 0), 7);
    EXPECT_FALSE(store->hasKey("NeverSaved"));
    EXPECT_TRUE(logLines().empty());

    RawDb raw(file);
    EXPECT_EQ(raw.query("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              (std::vector<std::vector<std::string>>{{"CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL "
                                                      "CHECK (type IN ('int','float')), value NOT NULL)"}}));
    // typeof gives the storage class of the value itself, beside the type column's label, so a
    // float kept as text would show. S1EHS sorts before S1EMC, so the float row comes first.
    EXPECT_EQ(raw.query("SELECT type, typeof(value) FROM prefs WHERE key IN ('S1EHS', 'S1EMC') ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"float", "real"}, {"int", "integer"}}));
}

TEST_F(PrefsStoreTest, AKeyHoldsOneTypeAndTheLastWriteDecidesIt) {
    auto store = PrefsStore::open(file);
    EXPECT_EQ(store->getInt("absent", 4), 4);
    EXPECT_EQ(store->getFloat("absent", 0.5f), 0.5f);
    EXPECT_FALSE(store->hasKey("absent"));

    store->setInt("k", 3);
    EXPECT_EQ(store->getInt("k", 9), 3);
    EXPECT_EQ(store->getFloat("k", 7.5f), 7.5f);   // read as the other type: the fallback

    store->setFloat("k", 3.0f);                   // same number, other type: a real change
    // Counts keys and not writes: k has been set twice since opening and is pending once.
    EXPECT_EQ(store->pendingCount(), 1u);
    EXPECT_EQ(store->getInt("k", 9), 9);
    EXPECT_EQ(store->getFloat("k", 7.5f), 3.0f);

    store->setFloat("j", 1.5f);
    ASSERT_TRUE(store->save());
    store->setInt("j", 2);                        // float on disk, now an int
    // The row for j must change both its label and its value; a new value under the old label
    // float would read as the fallback after reopening.
    ASSERT_TRUE(store->save());
    store.reset();

    auto next = PrefsStore::open(file);
    EXPECT_EQ(next->getFloat("k", 0), 3.0f);
    EXPECT_EQ(next->getInt("k", -1), -1);
    EXPECT_EQ(next->getInt("j", 0), 2);
    EXPECT_EQ(next->getFloat("j", -1), -1);
    RawDb raw(file);
    EXPECT_EQ(raw.query("SELECT type, typeof(value) FROM prefs WHERE key = 'j'"),
              (std::vector<std::vector<std::string>>{{"int", "integer"}}));
}

TEST_F(PrefsStoreTest, RewritingTheCurrentValueEveryFrameNeverTouchesTheFile) {
    {
        auto store = PrefsStore::open(file);
        store->setInt("FirstBool", 1);
        store->setFloat("S1EHS", 10.5f);
        ASSERT_TRUE(store->save());
    }
    const FileStamp before = stampOf(file);
    RawDb watcher(file);
    // SQLite changes this number when another connection commits. It is comparable only within one
    // connection, so watcher stays open from here to the second query.
    const auto versionBefore = watcher.query("PRAGMA data_version");

    auto store = PrefsStore::open(file);   // opening reads only
    for (int frame = 0; frame < 1000; ++frame) {
        store->setInt("FirstBool", 1);
        store->setFloat("S1EHS", 10.5f);
        // Setting the value that is already stored leaves nothing pending, so save has nothing to
        // write and still returns true.
        ASSERT_EQ(store->pendingCount(), 0u);
        ASSERT_TRUE(store->save());
    }
    store.reset();                         // nor does a clean exit with nothing pending

    EXPECT_TRUE(stampOf(file) == before);
    EXPECT_EQ(watcher.query("PRAGMA data_version"), versionBefore);
    EXPECT_FALSE(fs::exists(fs::path(file.string() + "-journal")));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(PrefsStoreTest, AFailedCommitIsLoggedOnceAndKeepsEveryValueForTheNextSave) {
    auto store = PrefsStore::open(file);
    store->setInt("S1EMC", 1);
    ASSERT_TRUE(store->save());

    store->setCommitFailureForTest("disk full");
    store->setInt("S1EMC", 2);
    store->setFloat("S1EHS", 2.5f);
    EXPECT_FALSE(store->save());
    store->setInt("S1ECB", 1);                    // written while the disk is still full
    EXPECT_FALSE(store->save());
    EXPECT_FALSE(store->save());

    const auto lines = logLines();
    // Three saves failed, but one line is logged; a game that saves again and again on a full disk
    // would otherwise flood the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("prefs: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("disk full"), std::string::npos) << lines[0];

    // S1EMC, S1EHS and S1ECB: the key added between two failed saves joins the two that were
    // already waiting.
    EXPECT_EQ(store->pendingCount(), 3u);
    EXPECT_EQ(store->getInt("S1EMC", 0), 2);      // the game keeps seeing its own writes
    {
        RawDb raw(file);                          // and nothing half-written reached the disk
        EXPECT_EQ(raw.query("SELECT key, value FROM prefs"), (std::vector<std::vector<std::string>>{{"S1EMC", "1"}}));
    }

    store->setCommitFailureForTest(std::nullopt);
    EXPECT_TRUE(store->save());
    EXPECT_EQ(store->pendingCount(), 0u);
    {
        auto next = PrefsStore::open(file);
        EXPECT_EQ(next->getInt("S1EMC", 0), 2);
        EXPECT_EQ(next->getFloat("S1EHS", 0), 2.5f);
        EXPECT_EQ(next->getInt("S1ECB", 0), 1);
    }

    // A success re-arms the message: the next failure is news again.
    store->setCommitFailureForTest("disk full");
    store->setInt("S1EMC", 3);
    EXPECT_FALSE(store->save());
    EXPECT_FALSE(store->save());
    EXPECT_EQ(logLines().size(), 2u);
    // Cleared before the store goes out of scope, so its closing save can write the pending 3.
    store->setCommitFailureForTest(std::nullopt);
}

TEST_F(PrefsStoreTest, ACommitBlockedByAnotherProgramReportsSqlitesReasonAndSucceedsLater) {
    auto store = PrefsStore::open(file);
    RawDb other(file);
    // An exclusive transaction keeps other connections from writing, so the store's commit meets a
    // real SQLite refusal here instead of the simulated one above.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    store->setInt("S2ECB", 2);
    EXPECT_FALSE(store->save());
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("database is locked"), std::string::npos) << lines[0];

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(store->save());
    EXPECT_EQ(other.query("SELECT value FROM prefs WHERE key = 'S2ECB'"), (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(PrefsStoreTest, ACleanExitSavesWhatIsPendingAndSaysSoWhenItCannot) {
    {
        auto store = PrefsStore::open(file);
        // save is not called in this block; the destructor writes the pending value when the block
        // ends.
        store->setInt("S3NCB", 1);
    }
    EXPECT_TRUE(logLines().empty());
    {
        auto store = PrefsStore::open(file);
        EXPECT_EQ(store->getInt("S3NCB", 0), 1);
        store->setInt("S3NCB", 2);
        // Makes the destructor's save fail. No later save can follow, so the message says lost,
        // and the 1 from the first block remains on disk.
        store->setCommitFailureForTest("disk full");
    }
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("lost"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("disk full"), std::string::npos) << lines[0];
    EXPECT_EQ(PrefsStore::open(file)->getInt("S3NCB", 0), 1);
}

struct UnusableFileCase {
    const char* name;
    const char* reason;   // part of the log line
    void (*make)(const fs::path& file);
};

// The formula gives the same bytes in every run, beginning 11, 48, 85, which is not how a SQLite
// file begins. The journal beside it is there to check that it does not stay behind for the new
// store.
void garbageBytes(const fs::path& file) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
    writeBytes(file, bytes);
    writeBytes(file.string() + "-journal", "left over from a torn write");
}

// The right table name with the wrong columns, so a check for the name alone would accept it.
void foreignPrefsTable(const fs::path& file) {
    RawDb raw(file);
    raw.exec("CREATE TABLE prefs(name TEXT, score INTEGER); INSERT INTO prefs VALUES ('someone', 99)");
}

// sqlite_master lists views beside tables, so the name prefs is found here too, though this view
// takes no inserted rows.
void viewNamedPrefs(const fs::path& file) {
    RawDb raw(file);
    raw.exec("CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t");
}

// A real store whose table pages were overwritten: the header still says SQLite.
void damagedPages(const fs::path& file) {
    {
        RawDb raw(file);
        // The page size has to be set before the first table is made, as it then no longer changes
        // without a VACUUM. Small pages spread the 400 rows over many of them.
        raw.exec("PRAGMA page_size = 1024; CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
                 "('int','float')), value NOT NULL)");
        raw.exec("BEGIN");
        for (int i = 0; i < 400; ++i)
            raw.exec("INSERT INTO prefs VALUES ('key-number-" + std::to_string(i) + "-padded-out', 'int', " +
                     std::to_string(i) + ")");
        raw.exec("COMMIT");
    }
    std::string bytes = readBytes(file);
    // With 1024-byte pages, offsets 2048 to 6143 are pages 3 to 6. Page 1, which holds the header
    // and the start of the schema, stays whole, so the damage shows only when the overwritten
    // pages are read.
    for (std::size_t i = 2048; i < 6144 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    writeBytes(file, bytes);
}

// Sound SQLite, but without a prefs table. Adding one would mix the store's data into a file that
// belongs to others.
void anotherProgramsDatabase(const fs::path& file) {
    RawDb raw(file);
    raw.exec("CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES ('someone', '123')");
}

TEST_F(PrefsStoreTest, AFileThatIsNotAUsableStoreIsMovedAsideAndTheGameStartsEmpty) {
    const UnusableFileCase cases[] = {
        {"garbage bytes", "file is not a database", garbageBytes},
        {"a foreign prefs table", "(name TEXT, score INTEGER)", foreignPrefsTable},
        {"a view named prefs", "view", viewNamedPrefs},
        {"damaged pages", "damaged: Page ", damagedPages},
        {"another program's database", "it is another program's database, with the tables (contacts) and no prefs "
                                       "table", anotherProgramsDatabase},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseFile = dir.path() / std::to_string(n++) / prefsFileName;
        fs::create_directories(caseFile.parent_path());
        c.make(caseFile);
        const bool wasFile = fs::is_regular_file(caseFile);
        const std::string original = wasFile ? readBytes(caseFile) : "";
        Log::startCapture();

        auto store = PrefsStore::open(caseFile);
        const auto& lines = Log::captured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].rfind("prefs: " + caseFile.string(), 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("moved it to"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("empty"), std::string::npos) << lines[0];

        const auto copies = corruptCopiesBeside(caseFile);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(lines[0].find(copies[0].string()), std::string::npos) << lines[0];
        if (wasFile) {
            EXPECT_EQ(readBytes(copies[0]), original);   // kept for whoever wants it back
        }
        // SQLite may take a journal beside a database for the remains of a broken write and roll
        // it back, so an old one must not lie beside the new file.
        EXPECT_FALSE(fs::exists(caseFile.string() + "-journal"));

        ASSERT_TRUE(store->persistent());
        EXPECT_FALSE(store->hasKey("someone"));
        EXPECT_FALSE(store->hasKey("key-number-1-padded-out"));
        // The new file has to be a full store and not just a quiet failure: it takes a save and
        // opens again without a log line.
        store->setInt("S1ECB", 1);
        EXPECT_TRUE(store->save());
        store.reset();
        Log::startCapture();
        EXPECT_EQ(PrefsStore::open(caseFile)->getInt("S1ECB", 0), 1);
        EXPECT_TRUE(Log::captured().empty());
    }
}

TEST_F(PrefsStoreTest, AnEmptyFileOrOneWithOtherTablesBesideOursIsKept) {
    fs::create_directories(file.parent_path());
    writeBytes(file, "");                          // SQLite reads an empty file as an empty database
    // The temporary store goes at the end of this statement, and its destructor saves the value.
    PrefsStore::open(file)->setInt("a", 1);
    {
        RawDb raw(file);
        // Unlike the contacts database, this file has the store's own prefs table, so one more
        // table does not make it foreign.
        raw.exec("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES ('hello')");
    }
    auto store = PrefsStore::open(file);
    EXPECT_EQ(store->getInt("a", 0), 1);
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(corruptCopiesBeside(file).empty());
    store->setInt("a", 2);
    EXPECT_TRUE(store->save());
    RawDb raw(file);
    EXPECT_EQ(raw.query("SELECT text FROM notes"), (std::vector<std::vector<std::string>>{{"hello"}}));
}

TEST_F(PrefsStoreTest, StoredValuesThatDoNotMatchTheirTypeReadAsDefaults) {
    fs::create_directories(file.parent_path());
    {
        RawDb raw(file);
        // The CHECK limits the type label and says nothing about the value, and the value column
        // has no declared type, so SQLite keeps mismatched values just as they are inserted.
        raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float')), "
                 "value NOT NULL)");
        // Two rows are usable: 4 as an int, and the whole number 3 under float. The other four are
        // not: text under int, 1000000000000 above the int limit of 2147483647, a blob under
        // float, and 2.5 under int, which is not rounded.
        raw.exec("INSERT INTO prefs VALUES ('good', 'int', 4), ('text', 'int', 'abc'), ('huge', 'int', 1000000000000), "
                 "('whole', 'float', 3), ('blob', 'float', x'00'), ('real', 'int', 2.5)");
    }
    auto store = PrefsStore::open(file);
    EXPECT_EQ(store->getInt("good", 0), 4);
    EXPECT_EQ(store->getFloat("whole", 0), 3.0f);
    for (const char* key : {"text", "huge", "blob", "real"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
        EXPECT_EQ(store->getInt(key, -1), -1) << key;
    }
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("4 stored value(s)"), std::string::npos) << lines[0];
    store->setInt("text", 5);                      // a write replaces the bad row
    EXPECT_TRUE(store->save());
    EXPECT_EQ(PrefsStore::open(file)->getInt("text", 0), 5);
}

TEST_F(PrefsStoreTest, WhenNoFileCanBeCreatedTheStoreKeepsEverythingInMemory) {
    // A plain file where a folder is needed stops the creation of the data folder whatever the
    // user's rights, which a permission bit would not do for root.
    writeBytes(dir.path() / "blocker", "a file where the data folder should be");
    const fs::path impossible = dir.path() / "blocker" / prefsFileName;
    auto store = PrefsStore::open(impossible);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("prefs: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(impossible.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("memory only"), std::string::npos) << lines[0];

    EXPECT_FALSE(store->persistent());
    store->setInt("FirstBool", 1);
    EXPECT_EQ(store->getInt("FirstBool", 0), 1);
    EXPECT_FALSE(store->save());                   // nothing can be saved, and it was said once
    EXPECT_FALSE(store->save());
    store.reset();
    // Still the line from opening: neither the failed saves nor the close with a value pending
    // adds one.
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(PrefsStoreTest, ANaNIsRefusedSoItCannotBlockEveryLaterSave) {
    auto store = PrefsStore::open(file);
    store->setFloat("S1EHS", 5.0f);
    ASSERT_TRUE(store->save());
    // SQLite binds a NaN as NULL, which the NOT NULL value column refuses. Once pending, it would
    // fail the whole transaction at each save and hold back the other keys with it.
    store->setFloat("S1EHS", std::nanf(""));
    store->setFloat("S1EHS", std::nanf(""));
    store->setFloat("Fresh", std::nanf(""));
    EXPECT_EQ(store->getFloat("S1EHS", 0), 5.0f);
    EXPECT_FALSE(store->hasKey("Fresh"));
    EXPECT_EQ(store->pendingCount(), 0u);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);                   // once per key
    EXPECT_NE(lines[0].find("\"S1EHS\""), std::string::npos) << lines[0];

    store->setInt("S1EMC", 9);
    EXPECT_TRUE(store->save());
}

TEST(PrefsDataDirectory, FollowsXdgDataHomeElseHome) {
    struct EnvCase { const char* xdg; const char* home; const char* expected; };
    const EnvCase cases[] = {
        {"/x/data", "/h", "/x/data/cleave"},
        {nullptr, "/h", "/h/.local/share/cleave"},
        {"", "/h", "/h/.local/share/cleave"},
        {"relative/data", "/h", "/h/.local/share/cleave"},   // relative values are to be ignored
    };
    // Tells an unset variable from an empty one, so that the environment can be put back exactly
    // as it was.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    for (const auto& c : cases) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        // EXPECT and not ASSERT, as an early return would leave the changed environment to the
        // tests that follow.
        EXPECT_EQ(defaultDataDirectory(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    if (oldXdg) setenv("XDG_DATA_HOME", oldXdg->c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", oldHome->c_str(), 1); else unsetenv("HOME");
}

}  // namespace

// A store left as it is: what it held is still read, nothing is moved or written, one line says so,
// and a later save reaches the file once it can be written again.
TEST_F(PrefsStoreTest, AReadOnlyFileIsLeftAsItIsItsRecordsAreReadAndALaterSaveRetries) {
    {
        auto store = PrefsStore::open(file);
        store->setInt("S1EHS", 900);
        ASSERT_TRUE(store->save());
    }
    const FileStamp before = stampOf(file);
    // Held by pointer so that the test can end the read-only state halfway through with reset. It
    // is in force before the store opens the file.
    auto readOnly = std::make_unique<ReadOnlyFiles>();
    readOnly->add(file.string());
    auto store = PrefsStore::open(file);
    EXPECT_EQ(logLines(), std::vector<std::string>{"prefs: cannot use " + file.string() +
                                                   " (SQLite can open it for reading only); left as it is, the "
                                                   "preferences are kept in memory and each save tries the file again"});
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->getInt("S1EHS", 0), 900);   // the records it could read
    store->setInt("S1EMC", 40);
    EXPECT_FALSE(store->save());
    EXPECT_EQ(logLines().size(), 1u);             // said once, at open
    EXPECT_EQ(stampOf(file), before);
    EXPECT_TRUE(corruptCopiesBeside(file).empty());

    readOnly.reset();                              // the player mends the file's rights
    // The save tries the file again and writes S1EMC beside the old record, and the store is
    // persistent from then on.
    EXPECT_TRUE(store->save());
    EXPECT_TRUE(store->persistent());
    RawDb raw(file);
    EXPECT_EQ(raw.query("SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"S1EHS", "900"}, {"S1EMC", "40"}}));
}

// Too many open files (a low RLIMIT_NOFILE): not the file's fault, so it stays where it is. In a
// child process, as the limit holds for the whole process.
TEST_F(PrefsStoreTest, WithoutAFreeFileHandleTheFileIsLeftAsItIs) {
    {
        auto store = PrefsStore::open(file);
        store->setInt("S1EHS", 900);
        ASSERT_TRUE(store->save());
    }
    const FileStamp before = stampOf(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new handle takes the lowest free number, and the limit bars every number from it on.
        int lowestFree = 0;
        while (fcntl(lowestFree, F_GETFD) != -1) ++lowestFree;
        // The limit is one above the highest number allowed: with 0 to 4 in use, lowestFree is 5
        // and a limit of 5 leaves no number for a new file.
        const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        // A code of its own, so a limit that could not be set is not mistaken for a store that
        // behaved wrongly.
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
        auto store = PrefsStore::open(file);
        const std::vector<std::string>& lines = Log::captured();
        const bool said = lines.size() == 1 && lines[0].find("Too many open files") != std::string::npos &&
                          lines[0].find("left as it is") != std::string::npos;
        _exit(!store->persistent() && said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(stampOf(file), before);
    EXPECT_TRUE(corruptCopiesBeside(file).empty());
    EXPECT_EQ(PrefsStore::open(file)->getInt("S1EHS", 0), 900);
}

// An index whose entries no longer match the rows: quick_check passes it, and every later save would
// add a second row under a key the index cannot find.
TEST_F(PrefsStoreTest, ADamagedIndexIsRebuiltAtOpenSoASaveNeverDuplicatesAKey) {
    {
        auto store = PrefsStore::open(file);
        store->setInt("S1EHS", 100);
        store->setInt("S1EMC", 20);
        ASSERT_TRUE(store->save());
    }
    // The key as the index holds it, changed in place; the row keeps "S1EMC" and the order holds.
    {
        RawDb raw(file);
        // The index SQLite makes by itself for the TEXT PRIMARY KEY. Its root page holds both keys
        // here, as two short entries fit on one page.
        const auto root = raw.query("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'");
        ASSERT_EQ(root.size(), 1u);
        const auto pageSize = raw.query("PRAGMA page_size");
        // Pages are numbered from 1, so page 3 of 4096-byte pages begins at (3 - 1) * 4096 = 8192.
        const std::size_t from = (std::stoul(root[0][0]) - 1) * std::stoul(pageSize[0][0]);
        std::string bytes = readBytes(file);
        // Searching from the index page on avoids the table's copy of the key if that lies
        // earlier, and the check below keeps the find within this one page.
        const std::size_t at = bytes.find("S1EMC", from);
        ASSERT_NE(at, std::string::npos);
        ASSERT_LT(at, from + std::stoul(pageSize[0][0]));
        // S1EMC becomes S1EMD, which still sorts after S1EHS, so the index stays in order while
        // holding a key that no row has.
        bytes[at + 4] = 'D';
        writeBytes(file, bytes);
        ASSERT_EQ(raw.query("PRAGMA quick_check")[0][0], "ok");   // what the open check used to see
    }
    auto store = PrefsStore::open(file);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0].rfind("prefs: " + file.string() + " had a damaged index (", 0), 0u) << logLines()[0];
    EXPECT_NE(logLines()[0].find("); rebuilt its indexes from the rows"), std::string::npos) << logLines()[0];
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("S1EMC", 0), 20);
    store->setInt("S1EMC", 30);
    ASSERT_TRUE(store->save());
    RawDb raw(file);
    EXPECT_EQ(raw.query("SELECT value FROM prefs WHERE key = 'S1EMC'"), (std::vector<std::vector<std::string>>{{"30"}}));
    // integrity_check compares the indexes with the rows, which quick_check leaves out.
    EXPECT_EQ(raw.query("PRAGMA integrity_check")[0][0], "ok");
    EXPECT_TRUE(corruptCopiesBeside(file).empty());
}
