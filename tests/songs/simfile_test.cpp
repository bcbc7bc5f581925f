// Simfiles read as StepMania means them: note times worked out by hand for tempo changes, stops,
// delays, warps and 24th notes; the chart rows that put each cube on the blade at its note's time; and
// the faults a malformed simfile is named by.
#include "songs/simfile.h"

#include <gtest/gtest.h>

#include "stage/csv_chart.h"

using namespace songimport;

namespace {

// Beat 0 at -0.05 s; 120 BPM, 240 from beat 4; a 0.25 s stop on beat 2. A jump, 24ths (one of them
// too close to the jump in its panel), a mine and a hold's tail.
const char* kSm =
    "\xEF\xBB\xBF// made for the tests\r\n"
    "#TITLE:Hand Timed;\r\n#ARTIST:Tests;\r\n#MUSIC:music.wav;\r\n#OFFSET:0.050;\r\n"
    "#BPMS:0.000=120.000,\r\n4.000=240.000;\r\n#STOPS:2.000=0.250;\r\n#GENRE:unknown tags are fine;\r\n"
    "#NOTES:\r\n     dance-single:\r\n     :\r\n     Medium:\r\n     5:\r\n     0,0,0,0,0:\r\n"
    "1000\r\n0000\r\n0100\r\n0000\r\n,  // measure 2: 24ths\r\n"
    "1001\r\n0010\r\n0100\r\n1000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n"
    "0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n0000\r\n,\r\n"
    "0001\r\n0000\r\n0000\r\n0000\r\nM000\r\n0000\r\n0003\r\n0000\r\n;\r\n";

}   // namespace

TEST(Simfile, NoteTimesFollowTheOffsetTempoChangesAndStops) {
    const SimfileParse parsed = parseSimfile(kSm, "hand.sm");
    ASSERT_TRUE(parsed.simfile) << parsed.error;
    const Simfile& sim = *parsed.simfile;
    EXPECT_EQ(sim.title, "Hand Timed");
    EXPECT_EQ(sim.music, "music.wav");
    ASSERT_EQ(sim.charts.size(), 1u);
    const SimChart& chart = sim.charts[0];
    EXPECT_EQ(chart.difficulty, "Medium");
    EXPECT_EQ(chart.notes.size(), 8u);
    EXPECT_EQ(chart.mines, 1);
    EXPECT_EQ(chart.tails, 1);

    // By hand: beat 2 = -0.05 + 2 x 0.5; the stop on beat 2 holds every later note 0.25 s; from beat 4 a
    // beat is 0.25 s, a 24th of a measure 1/6 beat.
    const struct {
        double beat, seconds;
    } times[] = {{0, -0.05}, {2, 0.95}, {4, 2.2}, {4 + 1.0 / 6, 2.2 + 0.25 / 6}, {4 + 2.0 / 6, 2.2 + 0.5 / 6},
                 {8, 3.2}};
    for (const auto& t : times) EXPECT_NEAR(*sim.timing.secondsAt(t.beat), t.seconds, 1e-9) << t.beat;
}

TEST(Simfile, EachRowPutsItsCubesOnTheBladeAtItsNotesTime) {
    const Simfile sim = *parseSimfile(kSm, "hand.sm").simfile;
    const double unit = 0.25;
    const double delay = musicDelayFor({&sim.charts[0]}, sim.timing);
    EXPECT_DOUBLE_EQ(delay, 3.02) << "the note at -0.05 s needs 2.97 + 0.05 s of delay";
    const ConvertedChart converted = convertChart(sim.charts[0], sim.timing, unit, delay);
    EXPECT_EQ(converted.merged, 1) << "the left note 1/2 beat (0.125 s) after the jump's left half";

    // Read back as the game reads it: each row's nominal arrival is its note's time within 1 ms.
    const CsvChart chart = parseCsvChart(converted.csv);
    ASSERT_FALSE(chart.malformed);
    EXPECT_FALSE(analyzeCsvChart(chart).rowsLost());
    const double noteTimes[] = {-0.05, 0.95, 2.2, 2.2 + 0.25 / 6, 2.2 + 0.5 / 6, 3.2};
    const int cells[] = {1, 1, 2, 1, 1, 1};
    ASSERT_EQ(chart.rows.size(), 6u);
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        const CsvRow& row = chart.rows[i];
        EXPECT_EQ(row.num, static_cast<float>(i + 1));
        EXPECT_NEAR(row.timing * unit + kFlightSeconds - delay, noteTimes[i], 0.001) << "row " << i + 1;
        EXPECT_EQ(row.cellCount(), cells[i]) << "row " << i + 1;
    }
    // The jump (left and right) is one row, its cells on one line.
    EXPECT_FLOAT_EQ(chart.rows[2].y1, chart.rows[2].y2);
    EXPECT_FLOAT_EQ(chart.rows[2].x1, static_cast<float>(kPanelX[0]));
    EXPECT_FLOAT_EQ(chart.rows[2].x2, static_cast<float>(kPanelX[3]));
}

TEST(Simfile, SscChartsTakeDelaysAndWarpsAndTheirOwnDifficulties) {
    const char* ssc =
        "#VERSION:0.83;\n#TITLE:Warp;\n#MUSIC:a.ogg;\n#BPMS:0=60;\n#DELAYS:1=0.5;\n#WARPS:2=1;\n"
        "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Challenge;\n#METER:9;\n#NOTES:\n1111\n1000\n1000\n1000\n;\n"
        "#NOTEDATA:;\n#STEPSTYPE:dance-double;\n#DIFFICULTY:Hard;\n#NOTES:\n10000000\n;\n";
    const SimfileParse parsed = parseSimfile(ssc, "warp.ssc");
    ASSERT_TRUE(parsed.simfile) << parsed.error;
    const Simfile& sim = *parsed.simfile;
    ASSERT_EQ(sim.charts.size(), 2u);
    EXPECT_EQ(sim.charts[0].difficulty, "Challenge");
    EXPECT_EQ(sim.charts[0].notes.size(), 7u);
    EXPECT_EQ(sim.charts[1].stepsType, "dance-double");
    // A delay comes before its beat's notes; a warp's beats take no time and hold no playable notes.
    EXPECT_DOUBLE_EQ(*sim.timing.secondsAt(1), 1.5);
    EXPECT_FALSE(sim.timing.secondsAt(2));
    EXPECT_FALSE(sim.timing.secondsAt(2.5));
    EXPECT_DOUBLE_EQ(*sim.timing.secondsAt(3), 2.5);
    const ConvertedChart converted = convertChart(sim.charts[0], sim.timing, 0.5, 3);
    EXPECT_EQ(converted.warped, 1);
    EXPECT_EQ(converted.rows.size(), 3u);
    EXPECT_EQ(converted.rows[0].panels.size(), 4u) << "a quad on one line";

    EXPECT_EQ(gameDifficultyOf("Beginner"), "Easy");
    EXPECT_EQ(gameDifficultyOf("Medium"), "Normal");
    EXPECT_EQ(gameDifficultyOf("Challenge"), "Hard");
    EXPECT_FALSE(gameDifficultyOf("Edit"));
}

TEST(Simfile, AChartTheGameCannotTimeIsRefusedNotWritten) {
    const SimfileParse parsed = parseSimfile("#BPMS:0=60;\n#STOPS:1=4000;\n#NOTES:dance-single::Easy:1:0:\n1000\n1000\n;\n",
                                             "s.sm");
    ASSERT_TRUE(parsed.simfile) << parsed.error;
    const SimChart& chart = parsed.simfile->charts[0];
    const struct {
        double unit;
        const char* problem;
    } cases[] = {
        {0.5, "beat 2 lies at 4002 s of the music, past the hour a song may last"},   // the stop of 4000 s
        {1e-5, "a chart unit of 1e-05 s is shorter than the game can time (0.1 ms)"},
    };
    for (const auto& c : cases) {
        const ConvertedChart converted = convertChart(chart, parsed.simfile->timing, c.unit, 3);
        EXPECT_EQ(converted.problem, c.problem);
        EXPECT_TRUE(converted.rows.empty());
        EXPECT_TRUE(converted.csv.empty());
    }
    EXPECT_TRUE(convertChart(chart, Timing{0, {{0, 60}}, {}, {}, {}}, 0.5, 3).problem.empty());
}

TEST(Simfile, AMalformedSimfileIsNamedWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"#TITLE:x;\n#BPMS:0=120\n", "s.sm line 2: #BPMS has no ';' to end it"},
        {"#BPMS:0=120,4=fast;\n", "s.sm line 1: #BPMS: \"4=fast\" is not beat=value"},
        {"#BPMS:0=0;\n", "s.sm line 1: #BPMS: a tempo must be above 0"},
        {"#OFFSET:soon;\n#BPMS:0=120;\n", "s.sm line 1: #OFFSET \"soon\" is not a number"},
        {"#BPMS:0=120;\n#NOTES:dance-single::Easy:1:0:\n1000\n100\n;\n",
         "s.sm line 4: \"100\" is not a row of 4 panels"},
        {"#BPMS:0=120;\n#NOTES:dance-single::Easy:1:0:\n1000\n\n10X0\n;\n", "s.sm line 5: 'X' is not a note"},
        {"#BPMS:0=120;\n#NOTES:dance-single:Easy:1:\n1000\n;\n", "s.sm line 2: #NOTES needs six fields"},
        {"#TITLE:no timing;\n", "s.sm: the simfile has no #BPMS"},
        {"#TITLE x;\n", "s.sm line 1: a tag needs a ':' after its name"},
    };
    for (const auto& c : cases) {
        const SimfileParse parsed = parseSimfile(c.text, "s.sm");
        EXPECT_FALSE(parsed.simfile) << c.text;
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << c.text << " -> " << parsed.error;
    }
}
