// simfile.h: StepMania simfiles (.sm and .ssc) read into the game's terms: the song's tags, its timing
// (#OFFSET, #BPMS, #STOPS, and #DELAYS and #WARPS where present) and its dance-single charts, each note
// at the second of the music the simfile means; then one CSV chart per difficulty for a song folder.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace songimport {

struct TimingSegment {
    double beat = 0;
    double value = 0;   // BPM, or seconds (stops, delays), or beats (warps)
};

struct Timing {
    double offsetSeconds = 0;   // #OFFSET: beat 0 lies at -offset seconds of the music
    std::vector<TimingSegment> bpms;   // sorted by beat; the first at beat 0
    std::vector<TimingSegment> stops;   // the music runs on while the chart holds, after the beat's notes
    std::vector<TimingSegment> delays;   // as stops, but before the beat's notes
    std::vector<TimingSegment> warps;   // beats skipped: no time passes, and their notes are not played

    // The music time of a note on `beat`. A beat inside a warp has no time: std::nullopt.
    std::optional<double> secondsAt(double beat) const;
};

struct SimNote {
    double beat = 0;
    int panel = 0;   // 0 left, 1 down, 2 up, 3 right
};

struct SimChart {
    std::string stepsType;   // "dance-single"
    std::string difficulty;   // "Beginner", "Easy", "Medium", "Hard", "Challenge", "Edit"
    int meter = 0;
    std::vector<SimNote> notes;   // taps and the heads of holds and rolls
    int tails = 0, mines = 0;   // dropped
    int line = 0;   // where the chart starts, for messages
    std::optional<Timing> timing;   // a .ssc chart's own timing, where it has one
};

struct Simfile {
    std::string title, artist, music;
    double sampleStartSeconds = 0;
    Timing timing;
    std::vector<SimChart> charts;
};

struct SimfileParse {
    std::optional<Simfile> simfile;
    std::string error;   // "song.sm line 12: #BPMS: \"0.000=abc\" is not beat=value"
};

// `source` names the file in messages. Comments (//), a byte-order mark, CRLF and unknown tags are
// taken in stride; a tag without its ';', a malformed timing entry or a measure of the wrong width is an
// error naming the line.
SimfileParse parseSimfile(std::string_view text, const std::string& source);

// --- the game's chart -------------------------------------------------------------------------------
inline constexpr double kFlightSeconds = 148.5 * 0.02;   // a cube's flight from its row to the blade
inline constexpr double kStepSeconds = 0.02;

// The four panels stand on one row of the 4 x 4 grid, left to right as the arrows read (left, down,
// up, right), so every jump is a chord on one line that one swipe cuts.
inline constexpr std::array<double, 4> kPanelX{-0.4211121, -0.1399999, 0.1389999, 0.4200001};
inline constexpr double kPanelY = 15.05133;

struct ChartRow {
    double timing = 0;   // in units
    double noteSeconds = 0;   // the simfile's music time of the row's notes
    std::vector<int> panels;   // ascending
};

// A note later than this in the music is a timing fault (a stop or delay of years), not a song.
inline constexpr double kLongestSongSeconds = 3600;
// A shorter unit (a tempo over 300,000 BPM) would put rows beyond what a chart's float holds.
inline constexpr double kShortestUnitSeconds = 1e-4;

struct ConvertedChart {
    std::vector<ChartRow> rows;
    std::string problem;   // a note the game cannot time; then rows and csv are empty
    int merged = 0;   // notes less than a unit after the last one kept in their panel
    int warped = 0;   // notes inside a warp
    std::string csv;
};

// Rows for a chart at `unitSeconds` a unit whose music starts `musicDelaySeconds` into the song:
// timing = (note time + delay - flight) / unit. A note past kLongestSongSeconds (or whose time is not
// finite) leaves only `problem`: "beat 4 lies at 1e+130 s of the music, past the hour a song may last".
ConvertedChart convertChart(const SimChart& chart, const Timing& timing, double unitSeconds, double musicDelaySeconds);

// The least music start delay (in whole milliseconds, at least 1 s) at which the earliest note of any of
// the charts can still fly its whole way: its row's timing is not negative.
double musicDelayFor(const std::vector<const SimChart*>& charts, const Timing& song);

// "Beginner" and "Easy" -> "Easy", "Medium" -> "Normal", "Hard" and "Challenge" -> "Hard"; others none.
std::optional<std::string> gameDifficultyOf(std::string_view simDifficulty);
int difficultyRank(std::string_view simDifficulty);   // Beginner 0 … Challenge 4, Edit 5

}   // namespace songimport
