// replay.h: a recorded run (--replay FILE, replays/ in the data directory). It holds what drives a run
// and nothing else: the length of every frame in ticks of the run's clock and every pointer event in
// the frame whose input step applied it, with the run's settings (first scene, screen size, advert
// mode). The engine is deterministic in these, so playing them back reproduces the run frame for
// frame: the same cuts, hits, misses and result. A text file, one item a line:
//
//   cleave-replay 1              the format; a later format is refused
//   version 0.1                  the game that recorded it; another version is refused
//   rate 60                      ticks per second of the run's clock (headless: the frame rate)
//   size 1080 1920               the screen, pixels
//   scene Title                  the first scene
//   ads finish                   the advertising network's mode
//   analytics on                 on, or off (--no-analytics)
//   song NewAge1                 the first song scene the run played
//   chart 9ae1c2d3b4f50617       that song's chart as the game fingerprints it; another chart is refused
//   t 250 1                      250 frames of 1 tick each (frame lengths, run-length coded, in order)
//   s 120 1280 720               from frame 120 on the screen is 1280 x 720 (a window resized)
//   p 251 press 540 960          in frame 251 (the run's first frame is 1): press, move or release at
//                                X Y, pixels from the bottom left (exact: nine significant digits)
//   end 900 12                   the run's frame count and pointer event count, a check on the file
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

#include "platform/input/pointer.h"

struct ReplayParse;

class Replay {
public:
    static constexpr int kFormat = 1;
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;   // a long window session is some MB

    struct Settings {
        std::string version;   // the game's version (gameVersion())
        double ticksPerSecond = 60;
        int width = 1080;
        int height = 1920;
        std::string firstScene;
        std::string ads = "finish";
        bool noAnalytics = false;
        std::string song;   // the first song scene played; empty: none yet
        std::string chart;   // the song's chart fingerprint (GameDefinition::songFingerprint)
    };
    struct Event {
        std::uint64_t frame;   // the engine frame (Engine::totalFrames) of the input step
        Pointer::Event::Kind kind;
        Vector2 at;
    };

    Settings settings;

    // Recording.
    void addFrame(std::int64_t ticks);
    void addEvents(std::uint64_t frame, const std::vector<Pointer::Event>& applied);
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
    // The next recorded frame's length; nothing once every recorded frame has run.
    std::optional<std::int64_t> nextFrame();
    // Queues on the pointer the events recorded for `frame`.
    void queueEvents(std::uint64_t frame, Pointer& pointer);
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
