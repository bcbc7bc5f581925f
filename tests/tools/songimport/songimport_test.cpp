// songimport run as a program: a simfile becomes a song folder that the game plays to a perfect run
// on autoplay, its cubes arriving at the simfile's note times; a malformed simfile or music outside
// the simfile's folder fails the run with a message naming the fault.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scenes/game.h"
#include "stage/csv_chart.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int songimport(const std::string& args, std::string& err) {
    const fs::path errFile = test_support::scratchDir("files") / "songimport_err.txt";
    const std::string command = "'" + (fs::path(CLEAVE_BINARY_DIR) / "songimport").string() + "' " + args +
        " > /dev/null 2> '" + errFile.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    err = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 150 BPM with a change to 100 and a stop, 16ths and 12ths, jumps; beat 0 at 0.2 s.
const char* kSimfile =
    "#TITLE:Imported;\n#ARTIST:Tests;\n#MUSIC:track.wav;\n#OFFSET:-0.2;\n#BPMS:0=150,8=100;\n#STOPS:6=0.4;\n"
    "#NOTES:dance-single::Hard:8:0:\n"
    "1000\n0100\n0010\n0001\n,\n1001\n0000\n0110\n0000\n,\n"
    "1000\n0000\n0000\n0001\n0000\n0000\n0010\n0000\n0000\n0100\n0000\n0000\n,\n"
    "0000\n1000\n0000\n0001\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n;\n"
    "#NOTES:dance-single::Challenge:10:0:\n1000\n;\n";

}   // namespace

TEST(Songimport, AnImportedSimfilePlaysToAPerfectRunWithCubesOnItsNoteTimes) {
    const fs::path dir = test_support::scratchDir("songimport_play");
    fs::remove_all(dir);
    fs::create_directories(dir / "sim");
    std::ofstream(dir / "sim" / "song.sm") << kSimfile;
    fs::copy_file(fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork" / "music.wav", dir / "sim" / "track.wav");
    const std::string sm = "'" + (dir / "sim" / "song.sm").string() + "'";
    const fs::path out = dir / "data" / "songs" / "imported";
    const std::string toOut = " --out '" + out.string() + "'";
    // Hard and Challenge both map to Hard: the harder is kept.
    std::string err;
    ASSERT_EQ(songimport(sm + toOut, err), 0) << err;
    EXPECT_EQ(parseCsvChart(readText(out / "hard.csv")).rows.size(), 1u) << "the Challenge chart's one note";

    // The Hard chart alone, for the play.
    const std::string text = kSimfile;
    std::ofstream(dir / "sim" / "song.sm") << text.substr(0, text.find("#NOTES:dance-single::Challenge"));
    ASSERT_EQ(songimport(sm + toOut, err), 0) << err;

    // By hand: beat 0 at 0.2 s, 0.4 s a beat, the stop on beat 6 holds later notes 0.4 s, 0.6 s a beat
    // from beat 8. Beats 0 1 2 3, 4 (jump), 6 (jump), the 12ths on 8 9 10 11, the 16ths on 12.25 and 12.75.
    const double noteSeconds[] = {0.2, 0.6, 1.0, 1.4, 1.8, 2.6, 3.8, 4.4, 5.0, 5.6, 6.35, 6.65};
    const auto song = nlohmann::json::parse(readText(out / "song.json"));
    const float unit = song["unitSeconds"].get<float>(), delay = song["musicDelay"].get<float>();
    EXPECT_FLOAT_EQ(unit, 0.2f) << "half a beat at 150 BPM";
    EXPECT_FLOAT_EQ(delay, 2.77f) << "the first note at 0.2 s needs 2.97 - 0.2 s";
    const CsvChart chart = parseCsvChart(readText(out / "hard.csv"));
    ASSERT_EQ(chart.rows.size(), std::size(noteSeconds));
    for (std::size_t i = 0; i < chart.rows.size(); ++i)
        EXPECT_NEAR(chart.rows[i].timing * unit + 2.97f - delay, noteSeconds[i], 0.001) << "row " << i + 1;

    Capture cap;
    std::vector<const char*> argv{"cleave",        "--headless", "--autoplay", "--scene", "Song:imported:Hard",
                                  "--until-scene", "Result",     "--seconds",  "60",      "--data-dir"};
    const std::string data = (dir / "data").string();
    argv.push_back(data.c_str());
    ASSERT_EQ(runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{}), 0);
    EXPECT_EQ(cap.events("hit").size(), 14u);
    ASSERT_EQ(cap.events("result").size(), 1u);
    const std::string result = cap.events("result")[0];
    EXPECT_EQ(traceValue(result, "miss"), "0") << result;
    EXPECT_EQ(traceValue(result, "clear"), "2") << result;
}

TEST(Songimport, AMalformedSimfileOrMusicOutsideItsFolderFailsTheRun) {
    const fs::path dir = test_support::scratchDir("songimport_bad");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string err;
    std::ofstream(dir / "bad.sm") << "#TITLE:x;\n#BPMS:0=120,4=fast;\n";
    EXPECT_EQ(songimport("'" + (dir / "bad.sm").string() + "' --out '" + (dir / "out").string() + "'", err), 2);
    EXPECT_NE(err.find("line 2: #BPMS: \"4=fast\" is not beat=value"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "out"));

    std::ofstream(dir / "escape.sm")
        << "#MUSIC:../secret.wav;\n#BPMS:0=120;\n#NOTES:dance-single::Easy:1:0:\n1000\n;\n";
    EXPECT_EQ(songimport("'" + (dir / "escape.sm").string() + "' --out '" + (dir / "out").string() + "'", err), 2);
    EXPECT_NE(err.find("leaves the simfile's folder"), std::string::npos) << err;

    EXPECT_EQ(songimport("'" + (dir / "escape.sm").string() + "' --out '" + (dir / "two words").string() + "'", err),
              2);
    EXPECT_NE(err.find("letters, digits"), std::string::npos) << err;

    // Found by fuzzing: a delay of 3e129 s put rows past what a chart holds, in a folder written first.
    std::ofstream(dir / "music.wav") << "RIFF\x24\x00\x00\x00WAVE";
    std::ofstream(dir / "endless.ssc") << "#MUSIC:music.wav;\n#BPMS:0=60;\n#DELAYS:1=3" << std::string(129, '3')
                                       << ".5;\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n"
                                          "#NOTES:\n1000\n1000\n;\n";
    EXPECT_EQ(songimport("'" + (dir / "endless.ssc").string() + "' --out '" + (dir / "out").string() + "'", err), 2);
    EXPECT_NE(err.find("past the hour a song may last"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "out"));
}
