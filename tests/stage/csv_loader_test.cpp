// CSVLoader through real frames: a table of chart files (which cells spawn in which steps, and the one
// line the load writes), paths that must be refused, and the CSV copy of N2 against Normal2.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "stage/chart_runners.h"
#include "stage/chart_tables.h"
#include "stage/csv_loader.h"
#include "stage_scenes.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A fresh assets root for this test program, removed at the end.
class CsvLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = test_support::scratchDir("stage_csv") / "assets";
        fs::create_directories(root_ / "charts");
    }
    static void TearDownTestSuite() { fs::remove_all(root_.parent_path()); }

    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    struct Run {
        std::vector<SpawnLine> spawns;
        std::vector<std::string> csvLines;   // log lines with the "csv:" tag
        std::vector<std::string> spawnErrors;
        std::vector<std::string> runner;
    };

    // Plays a CSVLoader for `seconds` in a song scene of its own.
    static Run play(const std::string& filePass, float timeOut, double seconds, const fs::path& root = root_,
                    bool withCube = true) {
        FolderEngine t(root);
        Capture capture;
        t.scene("Song", [&](Scene& s) {
            CSVLoader& l = s.createObject("Loader " + filePass).add<CSVLoader>();
            if (withCube) l.MusicCube = inertCube();
            l.Flame = inertFlame();
            l.FilePass = filePass;
            l.TimeOut = timeOut;
        });
        t.start("Song");
        t.frames(static_cast<int>(std::ceil(seconds * 60)) + 2);
        Run r;
        r.spawns = spawnLines(capture);
        for (const std::string& l : capture.log()) {
            if (l.rfind("csv:", 0) == 0) r.csvLines.push_back(l);
            if (l.rfind("spawn:", 0) == 0) r.spawnErrors.push_back(l);
        }
        r.runner = capture.events("runner");
        return r;
    }

    static fs::path root_;
};
fs::path CsvLoaderTest::root_;

// A cell as it should leave: its cube and then its flame, in this step.
struct CellAt {
    long step;
    const char* x;
    const char* y;
};

struct CsvCase {
    const char* name;
    std::string text;
    float timeOut;
    std::vector<CellAt> cells;
    std::string message;   // the one "csv:" line, "" for none
};

// Three cells of the 3 × 3 grid, as a chart writes them, and how the trace writes them.
const char* A = "-0.33333,15.33333";
const char* B = "0,15";
const char* C = "0.33333,14.66666";
std::string row(const char* timing, const char* num, const char* cell1, const char* rest = "0,0,0,0,0,0") {
    return std::string(timing) + "," + num + "," + cell1 + "," + rest;
}
const CellAt a(long step) { return {step, "-0.33333", "15.33333"}; }
const CellAt b(long step) { return {step, "0.00000", "15.00000"}; }
const CellAt c(long step) { return {step, "0.33333", "14.66666"}; }

std::vector<CsvCase> csvCases() {
    const std::string r1 = row("1", "1", A), r2 = row("2", "2", B), r3 = row("3", "3", C);
    const std::vector<CellAt> ascending = {a(5), b(10), c(15)};   // TimeOut 0.1: 0.1 s is step 5
    const auto file = [](const char* n) { return std::string("csv: charts/") + n + ".csv"; };
    const std::string tail = "; this row and the rows after it will not play";
    return {
        {"ascending", r1 + "\n" + r2 + "\n" + r3 + "\n", 0.1f, ascending, ""},
        // All due at once: in ascending order every row fires in the first step ...
        {"ascending-due", r1 + "\n" + r2 + "\n" + r3 + "\n", 0.0f, {a(1), b(1), c(1)}, ""},
        // ... in descending order one per step: num 2 stands before num 1 and waits for the next pass.
        {"descending", r3 + "\n" + r2 + "\n" + r1 + "\n", 0.0f, {a(1), b(2), c(3)}, ""},
        // Of two rows with num 2 the first to fall due (line 3, at 0.2 s) fires; line 2 never does.
        {"repeated", r1 + "\n" + row("9", "2", B) + "\n" + row("2", "2", C) + "\n" + row("4", "3", A) + "\n", 0.1f,
         {a(5), c(10), a(20)},
         file("repeated") + ": lines 2 and 3 share num 2; only the first of them to fall due will play"},
        {"gap", r1 + "\n" + r2 + "\n" + row("4", "4", C) + "\n" + row("5", "5", A) + "\n", 0.1f, {a(5), b(10)},
         file("gap") + ": no row has num 3, so the 2 rows numbered above it will not play"},
        {"half", r1 + "\n" + row("2", "2.5", B) + "\n" + row("3", "2", C) + "\n", 0.1f, {a(5), c(15)},
         file("half") + ": line 2 has num 2.5, not a whole number from 1, and will not play"},
        {"timing-zero", row("0", "1", A) + "\n" + row("1", "2", B) + "\n", 0.1f, {a(1), b(5)}, ""},
        // Cell 1 may lie at x = 0; x3 = 0 ends the cells, so the filled cell 4 is never looked at.
        {"zero-coordinate", "4,1,0,15,0.33333,15,0,14.66666,0.2,14.5\n", 0.1f,
         {{20, "0.00000", "15.00000"}, {20, "0.33333", "15.00000"}}, ""},
        // -0 is 0: cell 1 may lie there (traced as 0.00000), and an x2 of -0 ends the cells.
        {"negative-zero", row("1", "1", "-0,15", "-0,15,0.33333,15,0,0") + "\n", 0.1f, {{5, "0.00000", "15.00000"}}, ""},
        {"four-cells", row("1", "1", A, "0.33333,15,0.33333,14.66666,-0.33333,14.66666") + "\n", 0.1f,
         {a(5), {5, "0.33333", "15.00000"}, c(5), {5, "-0.33333", "14.66666"}}, ""},
        {"lf", r1 + "\n" + r2 + "\n" + r3, 0.1f, ascending, ""},
        {"cr", r1 + "\r" + r2 + "\r" + r3 + "\r", 0.1f, ascending, ""},
        {"crlf", r1 + "\r\n" + r2 + "\r\n" + r3 + "\r\n", 0.1f, ascending, ""},
        // Every kind of ending counts one line: the bad row is on line 4.
        {"mixed", r1 + "\r\n" + r2 + "\r" + r3 + "\n" + "4,4,0.33333,abc,0,0,0,0,0,0\r\n" + row("5", "5", A), 0.1f,
         ascending, file("mixed") + " line 4: field 4 \"abc\" is not a number" + tail},
        {"bom", "\xEF\xBB\xBF" + r1 + "\n" + r2 + "\n" + r3 + "\n", 0.1f, ascending, ""},
        {"header", "timing,num,x1,y1,x2,y2,x3,y3,x4,y4\n" + r1 + "\n", 0.1f, {},
         file("header") + " line 1: field 1 \"timing\" is not a number" + tail},
        {"blank-line", r1 + "\n\n" + r2 + "\n", 0.1f, {a(5)},
         file("blank-line") + " line 2: the line is empty, a row needs at least 10 fields" + tail},
        {"nine-fields", r1 + "\n2,2,0,15,0,0,0,0,0\n" + r3 + "\n", 0.1f, {a(5)},
         file("nine-fields") + " line 2: 9 fields, a row needs at least 10" + tail},
        {"abc", r1 + "\n" + row("2", "2", "0.33333,abc") + "\n", 0.1f, {a(5)},
         file("abc") + " line 2: field 4 \"abc\" is not a number" + tail},
        {"nan", r1 + "\n" + row("nan", "2", B) + "\n", 0.1f, {a(5)},
         file("nan") + " line 2: field 1 \"nan\" is not a number" + tail},
        {"1e999", r1 + "\n" + row("2", "2", "1e999,15") + "\n", 0.1f, {a(5)},
         file("1e999") + " line 2: field 3 \"1e999\" is out of the range of a float" + tail},
        {"empty-field", r1 + "\n" + row("2", "", B) + "\n", 0.1f, {a(5)},
         file("empty-field") + " line 2: field 2 is empty" + tail},
        {"empty", "", 0.1f, {}, file("empty") + ": the chart has no rows; the stage plays without notes"},
        // Fields past the tenth are ignored unparsed; blanks, a '+' and an exponent are fine.
        {"extra-fields", r1 + ",anything,at all\n", 0.1f, {a(5)}, ""},
        {"signs-and-blanks", " +1 ,\t1\t,-3.3333e-1 , 15.33333 ,0,0,0,0,0,0\n", 0.1f, {a(5)}, ""},
    };
}

TEST_F(CsvLoaderTest, EachChartFilePlaysItsCellsInTheirStepsAndSaysOnceWhatItCannotPlay) {
    for (const CsvCase& k : csvCases()) {
        SCOPED_TRACE(k.name);
        const std::string pass = std::string("charts/") + k.name + ".csv";
        write(root_ / pass, k.text);
        const Run r = play(pass, k.timeOut, 3.0);

        ASSERT_EQ(r.spawns.size(), 2 * k.cells.size());
        for (std::size_t i = 0; i < k.cells.size(); ++i) {
            const SpawnLine& cube = r.spawns[2 * i];
            const SpawnLine& flame = r.spawns[2 * i + 1];
            SCOPED_TRACE("cell " + std::to_string(i + 1));
            EXPECT_EQ(cube.prefab, "MusicCube");
            EXPECT_EQ(flame.prefab, "Flame");   // cube and flame alternate per cell
            EXPECT_EQ(cube.z, "70.00000");
            EXPECT_EQ(flame.z, "55.00000");
            for (const SpawnLine* s : {&cube, &flame}) {
                EXPECT_EQ(s->x, k.cells[i].x);
                EXPECT_EQ(s->y, k.cells[i].y);
                // Exact where everything is due at once; else give or take a step of 32-bit sums.
                EXPECT_NEAR(s->step, k.cells[i].step, k.timeOut == 0 ? 0 : 1);
            }
        }
        if (k.message.empty()) {
            EXPECT_TRUE(r.csvLines.empty()) << r.csvLines.front();
        } else {
            ASSERT_EQ(r.csvLines.size(), 1u);
            EXPECT_EQ(r.csvLines[0], k.message);
        }
    }
}

TEST_F(CsvLoaderTest, TheRunnerLineNamesTimeOutAndTheFileWithBlanksEncoded) {
    write(root_ / "charts/my chart.csv", row("1", "1", A) + "\n");
    const Run r = play("charts/my chart.csv", 0.375f, 1.0);
    ASSERT_EQ(r.runner.size(), 1u);
    EXPECT_EQ(traceValue(r.runner[0], "class"), "CSVLoader");
    EXPECT_EQ(traceValue(r.runner[0], "TimeOut"), "0.375");
    EXPECT_EQ(traceValue(r.runner[0], "file"), "charts/my%20chart.csv");
    EXPECT_EQ(r.spawns.size(), 2u);
}

TEST_F(CsvLoaderTest, AFileThatCannotBeReadGivesOneErrorAndAStageWithoutNotes) {
    write(root_ / "charts/real.csv", row("1", "1", A) + "\n");
    write(root_.parent_path() / "outside.csv", row("1", "1", A) + "\n");
    write(root_ / "charts/binary.csv", row("1", "1", A) + "\n\xff\xfe\n");
    const std::string absolute = (root_ / "charts/real.csv").string();
    struct PathCase {
        std::string pass;
        const char* what;   // part of the reason
    };
    const PathCase cases[] = {
        {"charts/none.csv", "no such file"},
        {absolute, "absolute"},
        {"../outside.csv", "leaves the assets root"},
        {"charts/../../outside.csv", "leaves the assets root"},
        {"charts/binary.csv", "not UTF-8 text"},
        {"", "names no file"},
    };
    for (const PathCase& p : cases) {
        SCOPED_TRACE(p.pass);
        const Run r = play(p.pass, 0.1f, 12.0);   // the scene runs its length without a spawn or a crash
        EXPECT_TRUE(r.spawns.empty());
        ASSERT_EQ(r.csvLines.size(), 1u);
        const std::string& l = r.csvLines[0];
        EXPECT_EQ(l.rfind("csv: " + p.pass + ": ", 0), 0u) << l;
        EXPECT_NE(l.find(p.what), std::string::npos) << l;
        EXPECT_EQ(l.substr(l.size() - 31), "; the stage plays without notes") << l;
        ASSERT_EQ(r.runner.size(), 1u);
        EXPECT_EQ(traceValue(r.runner[0], "TimeOut"), "0.1");
        EXPECT_EQ(traceValue(r.runner[0], "file"), Trace::percentEncode(p.pass));
    }
}

TEST_F(CsvLoaderTest, AnUnsetCubeTemplateIsReportedOnceAndTheFlamesGoOn) {
    write(root_ / "charts/no-cube.csv", row("1", "1", A) + "\n" + row("2", "2", B) + "\n");
    const Run r = play("charts/no-cube.csv", 0.1f, 1.0, root_, false);
    ASSERT_EQ(r.spawnErrors.size(), 1u);
    EXPECT_NE(r.spawnErrors[0].find("Loader charts/no-cube.csv"), std::string::npos);
    EXPECT_NE(r.spawnErrors[0].find("MusicCube"), std::string::npos);
    ASSERT_EQ(r.spawns.size(), 2u);
    EXPECT_EQ(r.spawns[0].prefab, "Flame");
    EXPECT_NEAR(r.spawns[1].step, 10, 1);
}

TEST_F(CsvLoaderTest, TheCsvCopyOfN2SpawnsNormal2sCellsInTheSameSteps) {
    constexpr float kTimeOut = 0.21f;
    const double seconds = kTimeOut * 262 + 10.0;
    const Run csv = play("n2.csv", kTimeOut, seconds, fs::path(CLEAVE_SOURCE_DIR) / "tests/stage/fixtures");
    EXPECT_TRUE(csv.csvLines.empty());

    TestEngine t;
    Capture capture;
    t.scene("Song", [&](Scene& s) {
        Normal2& n = s.createObject("Runner").add<Normal2>();
        n.MusicCube = inertCube();
        n.Flame = inertFlame();
        n.timeOut = kTimeOut;
    });
    t.start("Song");
    t.frames(static_cast<int>(std::ceil(seconds * 60)) + 2);
    const std::vector<SpawnLine> fixed = spawnLines(capture);

    const float lanes[] = {-0.4211121f, -0.1399999f, 0.1389999f, 0.4200001f};
    const float rows[] = {15.33333f, 15.05133f, 14.76958f, 14.48708f};
    const std::vector<ExpectedSpawn> alternating =
        expectedSpawns(chart(ChartId::N2), SpawnKinds::CubesAlternatingFlames, lanes, rows);
    const std::vector<ExpectedSpawn> cubesFirst = expectedSpawns(chart(ChartId::N2), SpawnKinds::CubesThenFlames, lanes, rows);
    ASSERT_EQ(csv.spawns.size(), alternating.size());
    ASSERT_EQ(fixed.size(), cubesFirst.size());
    std::vector<long> csvStep(alternating.back().entry + 1), fixedStep(csvStep.size());
    for (std::size_t i = 0; i < alternating.size(); ++i) {
        const SpawnLine& s = csv.spawns[i];
        EXPECT_EQ(s.prefab + s.x + s.y + s.z, alternating[i].prefab + alternating[i].x + alternating[i].y + alternating[i].z)
            << "spawn " << i + 1;
        csvStep[static_cast<std::size_t>(alternating[i].entry)] = s.step;
        const SpawnLine& f = fixed[i];
        EXPECT_EQ(f.prefab + f.x + f.y + f.z, cubesFirst[i].prefab + cubesFirst[i].x + cubesFirst[i].y + cubesFirst[i].z);
        fixedStep[static_cast<std::size_t>(cubesFirst[i].entry)] = f.step;
    }
    EXPECT_EQ(csvStep, fixedStep);
}

}  // namespace
