// chartcheck run as a program: the shipped charts pass, a broken file is named with its line and
// fails the run, warnings alone do not, and the tool's error lines are the loader's log lines.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/engine.h"
#include "songs/song_table.h"
#include "stage/csv_loader.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the shell did not exit normally, a value that matches neither the 0 nor
// the 2 the tests expect.
struct ToolRun {
    int code = -1;
    std::string out, err;
};

// Reads in binary so that CR bytes survive. A file that cannot be opened reads as an empty string,
// with no error.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at each newline. A final newline adds no empty last line and empty text gives an empty
// list, so results compare directly with a list of expected lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A scratch assets folder with a charts/ folder in it.
class Chartcheck : public ::testing::Test {
protected:
    // The assets folder sits one level below the scratch folder, which leaves the parent free for
    // the captured output. The random number keeps test processes that run side by side apart.
    void SetUp() override {
        root = fs::temp_directory_path() / ("chartcheck_test_" + std::to_string(std::random_device{}())) / "assets";
        fs::create_directories(root / "charts");
    }
    // Removing the parent takes out.txt and err.txt along with the assets.
    void TearDown() override { fs::remove_all(root.parent_path()); }

    // Replaces any earlier file of that name. The folder in `name` must exist already, since a
    // stream creates none. Binary mode keeps CR, NUL and BOM bytes exactly as the test wrote them.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root / name, std::ios::binary) << text;
    }

    // Runs the tool in `dir` (the assets folder unless given).
    ToolRun run(const std::string& args, const fs::path& dir = {}) {
        // The command changes folder before it starts the tool, so a relative path here would be
        // looked up from the wrong place.
        const fs::path tool = fs::path(CLEAVE_BINARY_DIR) / "chartcheck";
        // An ASSERT cannot stand here: it returns without a value, and this function returns a
        // ToolRun.
        EXPECT_TRUE(fs::exists(tool)) << tool << " is missing: build the chartcheck target";
        const fs::path out = root.parent_path() / "out.txt", err = root.parent_path() / "err.txt";
        // The folders and files are quoted, but `args` is left for the shell to split into words,
        // so a caller quotes any path that may hold spaces. After the cd, chart names are relative
        // to the assets folder, the form in which the messages repeat them.
        const std::string command = "cd '" + (dir.empty() ? root : dir).string() + "' && '" + tool.string() + "' " +
                                    args + " > '" + out.string() + "' 2> '" + err.string() + "'";
        // Waits for the shell to end, so both output files are complete when they are read below.
        const int status = std::system(command.c_str());
        ToolRun r;
        // system() returns a wait status, not the exit code: on Linux an exit with 2 comes back as
        // 512, from which WEXITSTATUS takes the 2.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read(out);
        r.err = read(err);
        return r;
    }

    // The "csv:" lines the game's loader writes for a chart file under the assets folder.
    std::vector<std::string> loaderLines(const std::string& filePass) {
        // Runs the real loader in a small engine whose assets root is the scratch folder, so a
        // name such as charts/same.csv means the same file here as it does to the tool in run().
        Engine engine(FolderConfig(root));
        Capture capture;
        // The builder holds filePass by reference; that works because the engine is local and is
        // gone before the caller's string is.
        engine.registerScene("Song", [&](Scene& s) {
            CSVLoader& loader = s.createObject("Loader").add<CSVLoader>();
            loader.FilePass = filePass;
            loader.TimeOut = 0.5f;
        });
        engine.start("Song");
        engine.runFrame(1);
        // Searching backwards from position 0 can match just the start of a line, so a line that
        // has "csv:" further in, such as one starting "warning: csv:", is left out.
        std::vector<std::string> lines;
        for (const std::string& l : capture.log())
            if (l.rfind("csv:", 0) == 0) lines.push_back(l);
        return lines;
    }

    // Takes the test engine's usual settings and changes nothing but the folder that assets are
    // read from.
    static EngineConfig FolderConfig(const fs::path& assets) {
        EngineConfig c = TestEngine::makeConfig(60, 1080, 1920);
        c.assetsRoot = assets;
        return c;
    }

    // The assets folder: the tool's default working folder and the engine's assets root. Its
    // parent is what TearDown removes.
    fs::path root;
};

// The fields are timing, num, then four x,y pairs, where 0,0 means no cell: this row has one cell
// at 0,15. The closing newline lets rows be joined with +, each on its own line.
const std::string kRow1 = "1,1,0,15,0,0,0,0,0,0\n";
const std::string kRow2 = "2,2,-0.33333,15.33333,0.33333,15.33333,0,0,0,0\n";

TEST_F(Chartcheck, EveryShippedChartPassesWithoutAWarning) {
    std::string args;
    int files = 0;
    // Songs that another kind of runner plays have no CSV file to check and are passed over.
    for (const SongScene& song : songScenes())
        if (song.runner == ChartRunner::Csv) {
            args += " '" + std::string(song.chartFile) + "'";
            ++files;
        }
    // Stops here if the song table changed, because the same count is written into the summary
    // expected below.
    ASSERT_EQ(files, 10);
    const ToolRun r = run(args, fs::path(CLEAVE_SOURCE_DIR) / "assets");
    EXPECT_EQ(r.code, 0) << r.err;
    // Exit code 0 also covers runs with warnings, so it takes an empty error stream to show there
    // were none.
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("10 files checked, 0 with errors"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("charts/shutter2.csv: "), std::string::npos) << r.out;
}

TEST_F(Chartcheck, SumsUpAChart) {
    // At 0.5 s a unit, timings 1, 2 and 4 fall at 0.5, 1.0 and 2.0 s. The last row has timing 4
    // but num 3: times may skip units, nums may not skip numbers.
    write("charts/ok.csv", kRow1 + kRow2 + "4,3,0.33333,14.66666,0,0,0,0,0,0\n");
    const ToolRun r = run("--time-out 0.5 charts/ok.csv");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // "1 × 2" reads as two rows of one cell and "2 × 1" as one row of two, which gives 2 + 2 = 4
    // cells.
    EXPECT_EQ(lines[0], "charts/ok.csv: 3 rows, 4 cells on the 3 × 3 grid; cells per row: 1 × 2, 2 × 1, 3 × 0, 4 × 0");
    // Cells at 0.5, 1.0, 1.0 and 2.0 s: the three from 0.5 s on are the densest second.
    EXPECT_EQ(lines[1], "  time factors 1 to 4; at 0.5 s a unit: 0.5 s to 2.0 s, densest second 3 cells (from 0.5 s)");
}

// `expected` begins with " line N:" when the fault belongs to one line and with ":" when it
// concerns the chart as a whole, so it can be joined straight to the file name.
struct BrokenCase {
    const char* name;
    std::string text;
    const char* expected;   // the error line, after "csv: charts/x.csv"
};

// Every fault that loses rows or cells, with the line the tool names. Each fails the run.
TEST_F(Chartcheck, ABrokenFileIsNamedWithItsLineAndFailsTheRun) {
    const BrokenCase cases[] = {
        {"a field that is not a number", kRow1 + "2,2,abc,15,0,0,0,0,0,0\n",
         " line 2: field 3 \"abc\" is not a number; this row and the rows after it will not play"},
        {"a header line", "timing,num,x1,y1,x2,y2,x3,y3,x4,y4\n" + kRow1,
         " line 1: field 1 \"timing\" is not a number; this row and the rows after it will not play"},
        {"a short row after CRLF lines", "1,1,0,15,0,0,0,0,0,0\r\n2,2,0,15,0,0,0,0,0,0\r\n3,3,0,15\r\n",
         " line 3: 4 fields, a row needs at least 10; this row and the rows after it will not play"},
        {"an empty line", kRow1 + "\n" + kRow2,
         " line 2: the line is empty, a row needs at least 10 fields; this row and the rows after it will not play"},
        {"a gap in the nums", kRow1 + "3,3,0,15,0,0,0,0,0,0\n",
         ": no row has num 2, so the 1 row numbered above it will not play"},
        {"a repeated num", kRow1 + kRow2 + "3,2,0,15,0,0,0,0,0,0\n",
         ": lines 2 and 3 share num 2; only the first of them to fall due will play"},
        {"a num that is not whole", kRow1 + "2,2.5,0,15,0,0,0,0,0,0\n",
         ": line 2 has num 2.5, not a whole number from 1, and will not play"},
        {"a cell at x = 0 after cell 1", kRow1 + "4,2,0.33333,15,0,14.66666,-0.33333,15,0,0\n",
         " line 2: cell 2 lies at x = 0, where only cell 1 may lie, so cells 2 and 3 will not play"},
        {"a filled cell after an empty one", "1,1,0,15,0,0,0.33333,15,0,0\n",
         " line 1: cell 2 is 0,0 (no cell), so cell 3 will not play"},
        {"no rows at all", "", ": the chart has no rows; the stage plays without notes"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("charts/x.csv", c.text);
        const ToolRun r = run("charts/x.csv");
        EXPECT_EQ(r.code, 2);
        // The newline at the end makes the message match to its last character; other lines may
        // stand around it.
        EXPECT_NE(r.err.find("csv: charts/x.csv" + std::string(c.expected) + "\n"), std::string::npos) << r.err;
    }
}

// The good chart comes last, so its summary shows that the tool went on after two failures.
TEST_F(Chartcheck, AMissingOrBinaryFileFailsAndTheOtherFilesAreStillChecked) {
    write("charts/ok.csv", kRow1);
    // The length is given because a plain literal would end at the NUL: 8 characters, the NUL, 12
    // more and the newline make 22. The message counts bytes from 0, hence byte 8.
    write("charts/bin.csv", std::string("1,1,0,15\0,0,0,0,0,0,0\n", 22));
    const ToolRun r = run("charts/none.csv charts/bin.csv charts/ok.csv");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("csv: charts/none.csv: no such file\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("csv: charts/bin.csv: is not UTF-8 text: a NUL byte at line 1, byte 8; the stage plays without notes"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("charts/ok.csv: 1 row, 1 cell on"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 files checked, 2 with errors"), std::string::npos) << r.out;
}

// Charts that play, but perhaps not as their maker meant: warned about, and the run still passes.
TEST_F(Chartcheck, WarningsAloneDoNotFailTheRun) {
    write("charts/w.csv", kRow1 +
                              "2,2,-0.33333,15.33333,0.33333,15.33333,-0.33333,14.66666,0,0\n"   // not one line
                              "2.5,3,0.33333,15,0,0,0,0,0,0\n"                                   // half a unit on
                              "4,4,0.5,15,0,0,0,0,0,0\n"                                         // off both grids
                              "5,5,0.4200001,14.48708,0,0,0,0,0,0\n");                           // the 4 × 4 grid
    const ToolRun r = run("charts/w.csv");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> expected = {
        "warning: csv: charts/w.csv line 4: cells that lie on neither the 3 × 3 nor the 4 × 4 grid",
        "warning: csv: charts/w.csv: cells on both the 3 × 3 (5) and the 4 × 4 grid (1)",
        "warning: csv: charts/w.csv line 2: a chord whose cells are not on one straight line; one swipe cannot cut it",
        "warning: csv: charts/w.csv line 3: due less than one unit after the row numbered before it; the autoplay "
        "may miss it",
    };
    // Comparing whole lists also fixes the order, which does not follow the line numbers, and
    // rules out any further warning.
    EXPECT_EQ(linesOf(r.err), expected);
    EXPECT_NE(r.out.find("on no single grid"), std::string::npos) << r.out;
}

TEST_F(Chartcheck, ABadCommandLineFails) {
    EXPECT_EQ(run("").code, 2);
    const std::pair<const char*, const char*> bad[] = {
        {"0", "--time-out: 0 must be positive"},
        {"-1", "--time-out: -1 must be positive"},
        {"nan", "--time-out: nan is not a number"},
        {"inf", "--time-out: inf is not a finite number"},
    };
    // charts/x.csv does not exist in this test, and a missing file gives code 2 as well, so it is
    // the message that proves the value was refused.
    for (const auto& [value, message] : bad) {
        const ToolRun r = run(std::string("--time-out ") + value + " charts/x.csv");
        EXPECT_EQ(r.code, 2) << value;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    const ToolRun help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
}

// For every fault the loader reports, the tool writes the loader's line word for word; the tool's
// only other errors are the hidden cells, about which the loader says nothing.
TEST_F(Chartcheck, TheToolAndTheLoaderWriteTheSameLines) {
    // The texts cover a number too large to hold, three num faults at once, num faults followed by
    // a bad line, a BOM with a bare CR as line end, an empty file, and bytes that are not UTF-8:
    // C3 opens a two-byte character that 28 cannot finish.
    const std::string texts[] = {
        kRow1 + "2,2,1e999,15,0,0,0,0,0,0\n",
        kRow1 + "3,3,0,15,0,0,0,0,0,0\n5,3,0,15,0,0,0,0,0,0\n2,-1,0,15,0,0,0,0,0,0\n",
        kRow1 + kRow2 + "3,2,0,15,0,0,0,0,0,0\n4,9,0,15,0,0,0,0,0,0\nx\n",
        "\xEF\xBB\xBF" + kRow1 + "2,2,0.33333,15,0,14.66666,0.33333,14.66666,0,0\r3,4,0,15\n",
        "",
        "\xC3\x28\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        write("charts/same.csv", text);
        const std::vector<std::string> loader = loaderLines("charts/same.csv");
        // Without this, two empty lists would compare equal and the case would prove nothing.
        ASSERT_FALSE(loader.empty());
        const ToolRun r = run("charts/same.csv");
        EXPECT_EQ(r.code, 2);
        std::vector<std::string> tool;
        for (const std::string& line : linesOf(r.err))
            if (line.find("will not play") == std::string::npos || line.find(": cell ") == std::string::npos)
                tool.push_back(line);
        EXPECT_EQ(tool, loader) << r.err;
    }
}

}  // namespace

TEST_F(Chartcheck, ASongFolderIsCheckedAsTheGameReadsItAndItsFaultFailsTheRun) {
    const fs::path sample = fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork";
    const ToolRun good = run("--song '" + sample.string() + "'");
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_NE(good.out.find("\"Glasswork\""), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("Easy (scene Song:glasswork:Easy)"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("Normal (scene Song:glasswork:Normal)"), std::string::npos) << good.out;

    // The fault goes into a copy, so the sample that other tests read stays as it is. The copy
    // lies in the tool's working folder, hence the short name "mine" in the message.
    const fs::path copy = root / "mine";
    fs::copy(sample, copy, fs::copy_options::recursive);
    // Opening the stream empties the copied chart first, and the temporary closes at the end of
    // the statement, so the file is complete before the tool runs.
    std::ofstream(copy / "normal.csv", std::ios::binary) << "1,1,0,15,0,0,0,0,0,0\n1,2,0,15\n";
    const ToolRun bad = run("--song mine");
    EXPECT_EQ(bad.code, 2);
    // A short row refuses the whole song here, whereas in a chart checked by itself the rows
    // before it still play.
    EXPECT_EQ(linesOf(bad.err),
              std::vector<std::string>({"mine: normal.csv line 2: 4 fields, a row needs at least 10; the game cannot "
                                        "play this song"}));
}
