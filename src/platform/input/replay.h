// replay.h: one recorded song run (--replay FILE, replays/ in the data directory). It holds what drives
// the run and nothing else: where the clocks and the pointer stood when the song scene was built, the
// length of every frame in ticks of the run's clock, and every pointer event, key press and focus change
// in the frame whose input step applied it, with the settings the run played with. The engine is
// deterministic in these, so playing them back reproduces the run frame for frame: the same cuts, hits,
// misses and result. A text file, one item a line:
//
//   cleave-replay 2              the format; format 1 (whole sessions, no keys) and later ones are refused
//   version 0.1                  the game that recorded it; another version is refused
//   rate 60                      ticks per second of the run's clock (headless: the frame rate)
//   size 1080 1920               the screen, pixels, when the song began
//   ads finish                   the advertising network's mode
//   analytics on                 on, or off (--no-analytics)
//   song NewAge1                 the song scene the run played (the replay starts there)
//   chart 9ae1c2d3b4f50617       that song's chart as the game fingerprints it; another chart is refused
//   offset -0.025                the calibration offset the run played with, seconds (used instead of the store's)
//   clock 210 210 20 210         the run's clock when the song was built: ticks, scaled ticks, the fixed
//                                steps' accumulator, frames (exact: 17 significant digits)
//   pointer up 540 960           the pointer then: up, down, or captured (down on an overlay), at X Y
//   score 12750                  the run's score on its result screen; absent: the song was left
//   t 250 1                      250 frames of 1 tick each (frame lengths, run-length coded, in order)
//   l 16844770 -1653 13701       frames of differing lengths (a window's): the first in ticks, each after it
//                                as its difference from the one before, up to 32 a line (in order with "t")
//   s 120 1280 720               from frame 120 on the screen is 1280 x 720 (a window resized)
//   p 251 press 540 960          in frame 251 (the song scene's first frame is 1): press, move or release
//                                at X Y, pixels from the bottom left (exact: nine significant digits)
//   k 300 Escape                 in frame 300 the key Escape went down (the names of keyboard.h)
//   f 310 lost                   in frame 310 the window lost (or gained) the focus
//   end 900 12                   the run's frame count and input event count, a check on the file
//
// '#' starts a comment line; blank lines are skipped. Any other line is an error naming the file and
// the line, and the run does not start.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/pointer.h"

struct ReplayParse;

class Replay {
public:
    static constexpr int kFormat = 2;
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;   // a long window run is some hundred KB
    static constexpr std::size_t kLengthsPerLine = 32;   // frame lengths on one "l" line

    struct Settings {
        std::string version;   // the game's version (gameVersion())
        double ticksPerSecond = 60;
        int width = 1080;
        int height = 1920;
        std::string ads = "finish";
        bool noAnalytics = false;
        std::string song;   // the song scene played
        std::string chart;   // the song's chart fingerprint (GameDefinition::songFingerprint)
        float offsetSeconds = 0;   // the player's calibration offset
        // The run's clock when the song scene was built (Engine::Clock).
        std::int64_t clockTicks = 0;
        double clockGameTicks = 0;
        double clockStepAccumulator = 0;
        std::uint64_t clockFrames = 0;
        Pointer::Hold pointer;
        std::optional<double> score;   // the result's score; none: the run left its song
    };
    struct Event {
        enum Kind { Press, Move, Release, KeyPress, FocusLost, FocusGained } kind;
        std::uint64_t frame;   // the run's frame (1: the song scene's first) of the input step
        Vector2 at;   // pointer events
        Key key = Key::Escape;   // KeyPress
    };

    Settings settings;

    // Recording.
    void addFrame(std::int64_t ticks);
    // What the input step of `frame` applied: the pointer's events, then the keys and focus changes.
    void addInput(std::uint64_t frame, const std::vector<Pointer::Event>& applied, const Keyboard& keyboard);
    // The screen size `frame` runs with; a change from the last one is kept.
    void addScreen(std::uint64_t frame, int width, int height);
    std::string text() const;
    // Writes the file whole or not at all (a temporary beside it, then renamed); false: `error` says why.
    bool save(const std::filesystem::path& file, std::string& error) const;

    // Playback: `source` names the file in messages.
    static ReplayParse parse(std::string_view text, const std::string& source);
    static ReplayParse load(const std::filesystem::path& file);
    std::uint64_t frames() const;
    std::size_t eventCount() const { return events_.size(); }
    const std::vector<Event>& events() const { return events_; }
    // Back to the first frame and event, as before playing.
    void rewind();
    // The next recorded frame's length; nothing once every recorded frame has run.
    std::optional<std::int64_t> nextFrame();
    // Queues on the pointer and the keyboard what was recorded for `frame`.
    void queueEvents(std::uint64_t frame, Pointer& pointer, Keyboard& keyboard);
    // The screen size `frame` ran with (frames in order).
    void screenAt(std::uint64_t frame, int& width, int& height);

private:
    struct Run {
        std::uint64_t count;
        std::int64_t ticks;
    };
    std::vector<Run> runs_;
    std::vector<Event> events_;
    struct Screen {
        std::uint64_t frame;
        int width;
        int height;
    };
    std::vector<Screen> screens_;
    std::size_t nextScreen_ = 0;
    std::size_t nextRun_ = 0;
    std::uint64_t usedOfRun_ = 0;
    std::size_t nextEvent_ = 0;
};

struct ReplayParse {
    std::optional<Replay> replay;   // absent: `error` says why
    std::string error;
};

// The version a replay is recorded with and checked against.
const char* gameVersion();

// 64-bit FNV-1a of `bytes`, as 16 hex digits: a chart's fingerprint.
std::string fingerprint(std::string_view bytes);
