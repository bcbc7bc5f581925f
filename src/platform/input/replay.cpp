/*
 * Holds one recorded run as frame lengths, screen sizes and input events, and turns it into text
 * and back. While recording, the add functions append to these lists, and text and save write them
 * out. For playback, load hands the file to parse, which accepts a replay only if each line is
 * well formed and the closing counts agree. The run is then read back through nextFrame, screenAt
 * and queueEvents, each with its own cursor that only moves forward. Frames must therefore be
 * asked for in rising order, and rewind is needed before playing the same replay again.
 */
#include "platform/input/replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <type_traits>

#ifndef CLEAVE_VERSION
// Used when the build defines no version. The value is written as one token, so it must hold no
// spaces for parse to read the file back.
#define CLEAVE_VERSION "dev"
#endif

const char* gameVersion() { return CLEAVE_VERSION; }

std::string fingerprint(std::string_view bytes) {
    // This is 64-bit FNV-1a: each byte is xored in before the multiplication, and the product
    // wraps modulo 2^64 as unsigned arithmetic does. Empty input returns the starting value.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast a byte such as 0xE9 would be sign-extended
        // and flip the upper 56 bits as well, giving different results on different platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminator; the zero padding keeps the length fixed for small
    // values too.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

namespace {

// Indexed by the event kind, so the order must stay press, move, release as in Pointer::Event.
constexpr const char* kActions[] = {"press", "move", "release"};
// The index is worked out in text() from the two pointer flags, and parse reads the same three
// words back.
constexpr const char* kHolds[] = {"up", "down", "captured"};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view nextToken(std::string_view& s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    // An empty token means the line has no more values; the parser relies on this both to end its
    // loops and to count arguments.
    std::size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) ++end;
    const std::string_view token = s.substr(0, end);
    s.remove_prefix(end);
    return token;
}

template <typename T>
std::optional<T> number(std::string_view token) {
    T value{};
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value);
    // The whole token must be used up, so "3.5" is refused for an integer type. For an unsigned
    // type from_chars takes no minus sign, so "-1" is refused as well, and a number too large for
    // T fails through ec.
    if (token.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A scene name, an advert mode: one token of printable ASCII.
bool isWord(std::string_view s) {
    if (s.empty() || s.size() > 200) return false;
    // Bytes above 127 fail on either kind of platform: as signed chars they are below ' ', as
    // unsigned ones above '~'. Spaces must be refused because the word is read back as a single
    // token.
    for (const char c : s)
        if (c <= ' ' || c > '~') return false;
    return true;
}

}   // namespace

// Equal neighbouring lengths share one entry: frames of 16, 16, 16 and 17 ticks become {3, 16} and
// {1, 17}.
void Replay::addFrame(std::int64_t ticks) {
    if (!runs_.empty() && runs_.back().ticks == ticks)
        ++runs_.back().count;
    else
        runs_.push_back({1, ticks});
}

void Replay::addInput(std::uint64_t frame, const std::vector<Pointer::Event>& applied, const Keyboard& keyboard) {
    // The cast works only while the first three kinds of Replay's Event have the same order as
    // Pointer's.
    for (const Pointer::Event& e : applied) events_.push_back({static_cast<Event::Kind>(e.kind), frame, e.at});
    // Reads the state that Keyboard::beginFrame has applied, not its queue, so this has to be
    // called after the frame's input step.
    for (const Key key : keyboard.presses()) events_.push_back({Event::KeyPress, frame, Vector2(0, 0), key});
    // The order in which a loss and a gain came within one frame is not known here. Writing the
    // loss first does no harm, since playback sets both flags whichever comes first.
    if (keyboard.focusLost()) events_.push_back({Event::FocusLost, frame, Vector2(0, 0)});
    if (keyboard.focusGained()) events_.push_back({Event::FocusGained, frame, Vector2(0, 0)});
}

void Replay::addScreen(std::uint64_t frame, int width, int height) {
    // A size is stored only when it differs from the last one known, which before the first change
    // is the size in the settings. Calling this in each frame with an unchanged size adds nothing.
    const int lastWidth = screens_.empty() ? settings.width : screens_.back().width;
    const int lastHeight = screens_.empty() ? settings.height : screens_.back().height;
    if (width != lastWidth || height != lastHeight) screens_.push_back({frame, width, height});
}

void Replay::screenAt(std::uint64_t frame, int& width, int& height) {
    while (nextScreen_ < screens_.size() && screens_[nextScreen_].frame <= frame) ++nextScreen_;
    // nextScreen_ now counts the changes up to and including `frame`, so the entry before it is
    // the size in force, and 0 means the settings still hold. With one change at frame 10, frame 9
    // gets the settings' size and frame 10 the new one.
    width = nextScreen_ == 0 ? settings.width : screens_[nextScreen_ - 1].width;
    height = nextScreen_ == 0 ? settings.height : screens_[nextScreen_ - 1].height;
}

std::uint64_t Replay::frames() const {
    std::uint64_t n = 0;
    for (const Run& r : runs_) n += r.count;
    return n;
}

// Seventeen significant digits are enough to bring a double back exactly and nine do the same for
// a float, so the clock, the offset and the pointer survive a save and a load without drifting.
std::string Replay::text() const {
    std::string out;
    char line[200];
    auto add = [&](int n) { out.append(line, static_cast<std::size_t>(n)); };
    const Settings& s = settings;
    add(std::snprintf(line, sizeof line, "cleave-replay %d\nversion %s\nrate %.17g\nsize %d %d\n", kFormat,
                      s.version.c_str(), s.ticksPerSecond, s.width, s.height));
    out += "ads " + s.ads + "\nanalytics " + (s.noAnalytics ? "off" : "on") + "\nsong " + s.song + "\n";
    // Left out when empty, because parse refuses a "chart" line without a word.
    if (!s.chart.empty()) out += "chart " + s.chart + "\n";
    add(std::snprintf(line, sizeof line, "offset %.9g\nclock %lld %.17g %.17g %llu\npointer %s %.9g %.9g\n",
                      static_cast<double>(s.offsetSeconds), static_cast<long long>(s.clockTicks), s.clockGameTicks,
                      s.clockStepAccumulator, static_cast<unsigned long long>(s.clockFrames),
                      kHolds[!s.pointer.down          ? 0
                                 : s.pointer.captured ? 2
                                                      : 1],
                      static_cast<double>(s.pointer.at.x), static_cast<double>(s.pointer.at.y)));
    if (s.score) add(std::snprintf(line, sizeof line, "score %.17g\n", *s.score));
    // Window frames differ in length from one to the next: a stretch of them is packed into "l" lines,
    // each length after the first as its difference from the one before (some 7 bytes a frame, not 13).
    for (std::size_t i = 0; i < runs_.size();) {
        // Collects neighbouring entries that stand for a single frame each, up to the line limit.
        // A repeated length stops the stretch, because a "t" line holds it more briefly.
        std::size_t end = i;
        while (end < runs_.size() && runs_[end].count == 1 && end - i < kLengthsPerLine) ++end;
        // Covers both a repeated length, where `end` never moved, and a single frame with no
        // neighbour to pack with: {5, 16} is written as "t 5 16".
        if (end - i < 2) {
            add(std::snprintf(line, sizeof line, "t %llu %lld\n", static_cast<unsigned long long>(runs_[i].count),
                              static_cast<long long>(runs_[i].ticks)));
            ++i;
            continue;
        }
        // Each line starts with a full length and not a difference, so it can be read without the
        // line before it. Lengths of 100, 103 and 99 give "l 100 3 -4".
        add(std::snprintf(line, sizeof line, "l %lld", static_cast<long long>(runs_[i].ticks)));
        for (std::size_t k = i + 1; k < end; ++k)
            add(std::snprintf(line, sizeof line, " %lld", static_cast<long long>(runs_[k].ticks - runs_[k - 1].ticks)));
        out += '\n';
        i = end;
    }
    // Screen changes and input events carry their own frame numbers, so they can follow the frame
    // lengths instead of being mixed in with them.
    for (const Screen& sc : screens_)
        add(std::snprintf(line, sizeof line, "s %llu %d %d\n", static_cast<unsigned long long>(sc.frame), sc.width,
                          sc.height));
    for (const Event& e : events_) {
        const auto frame = static_cast<unsigned long long>(e.frame);
        switch (e.kind) {
            case Event::Press:
            case Event::Move:
            case Event::Release:
                add(std::snprintf(line, sizeof line, "p %llu %s %.9g %.9g\n", frame, kActions[e.kind],
                                  static_cast<double>(e.at.x), static_cast<double>(e.at.y)));
                break;
            case Event::KeyPress:
                // The name is a string_view, which promises no terminator, so its length is passed
                // as the precision.
                add(std::snprintf(line, sizeof line, "k %llu %.*s\n", frame, static_cast<int>(keyName(e.key).size()),
                                  keyName(e.key).data()));
                break;
            case Event::FocusLost: add(std::snprintf(line, sizeof line, "f %llu lost\n", frame)); break;
            case Event::FocusGained: add(std::snprintf(line, sizeof line, "f %llu gained\n", frame)); break;
        }
    }
    // The totals let parse notice a file that was cut short or lost lines in the middle.
    add(std::snprintf(line, sizeof line, "end %llu %zu\n", static_cast<unsigned long long>(frames()), events_.size()));
    return out;
}

bool Replay::save(const std::filesystem::path& file, std::string& error) const {
    std::error_code ec;
    // The error is ignored on purpose of the next step: a bare file name has no folder to create,
    // and a folder that really is missing makes the write below fail.
    std::filesystem::create_directories(file.parent_path(), ec);
    // The text goes to a neighbouring file first and is renamed at the end, so a write that fails
    // half way leaves an earlier replay of this name untouched.
    const std::filesystem::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string body = text();
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        // Closed before the check because buffered data may reach the disk only now, and a full
        // disk would show up only here. It also has to be closed before the rename, which Windows
        // may refuse for an open file.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = "cannot write " + file.string() + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

ReplayParse Replay::parse(std::string_view text, const std::string& source) {
    ReplayParse result;
    Replay replay;
    Settings& s = replay.settings;
    int lineNumber = 0;
    bool sawFormat = false, sawVersion = false, sawRate = false, sawSong = false, sawEnd = false;
    // Shared by the "p", "k" and "f" lines, so all input events together must be in frame order,
    // not just those of one kind.
    std::uint64_t lastEventFrame = 0;
    std::uint64_t lastScreenFrame = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t eol = text.find('\n');
        std::string_view rest = text.substr(0, eol);
        // Removes the rest of the text when the last line has no '\n'; eol + 1 would wrap to 0
        // there and repeat the line for ever.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // Leaves result.replay unset. Whatever was read into the local `replay` before the bad
        // line is thrown away.
        auto fail = [&](const std::string& what) {
            result.error = "replay: " + source + " line " + std::to_string(lineNumber) + ": ";
            result.error += what;
            return result;
        };
        const std::string_view key = nextToken(rest);
        // A '#' starts a comment only as the first character of a line's first token; after a
        // value it would count as another value.
        if (key.empty() || key.front() == '#') continue;
        // Blank lines and comments were skipped above, so they may still come after the end line.
        if (sawEnd) return fail("nothing may follow the \"end\" line");
        // Checked on the first line with content, so a file of another kind is named as such
        // instead of failing on some unknown word.
        if (!sawFormat && key != "cleave-replay")
            return fail("this is not a replay file; a replay starts with \"cleave-replay " + std::to_string(kFormat) +
                        "\"");
        // Handled before the split into four values below, since this line may carry up to
        // kLengthsPerLine of them.
        if (key == "l") {
            // Frame lengths: the first in ticks, each after it as its difference from the one before.
            constexpr std::int64_t kMaxTicks = std::int64_t(1) << 62;
            std::int64_t ticks = 0;
            std::size_t count = 0;
            bool bad = false;
            for (std::string_view token = nextToken(rest); !token.empty(); token = nextToken(rest), ++count) {
                const auto value = number<std::int64_t>(token);
                // Each value is held to 2^61 either way and the running length to 2^62, so the sum
                // below stays under 2^63 and cannot overflow.
                bad = !value || *value < -kMaxTicks / 2 || *value > kMaxTicks / 2 || count >= kLengthsPerLine;
                if (!bad) {
                    // The differences are added up again: "l 100 3 -4" yields 100, 103 and 99.
                    ticks = count == 0 ? *value : ticks + *value;
                    bad = ticks < 0 || ticks > kMaxTicks;
                }
                if (bad) break;
                // addFrame merges equal lengths, so a difference of 0 lengthens the last entry
                // instead of adding one.
                replay.addFrame(ticks);
            }
            if (bad || count == 0)
                return fail("write \"l TICKS DIFFERENCE …\": a frame length of 0 ticks or more, then up to " +
                            std::to_string(kLengthsPerLine - 1) +
                            " differences from the frame before, no length below 0");
            continue;
        }
        // No remaining line kind has more than four values; a fifth token is an error whatever the
        // key is.
        const std::string_view a = nextToken(rest);
        const std::string_view b = nextToken(rest);
        const std::string_view c = nextToken(rest);
        const std::string_view d = nextToken(rest);
        if (!nextToken(rest).empty()) return fail("too many values after \"" + std::string(key) + "\"");
        // Tokens are filled from the left, so a count of n means exactly the first n are present.
        auto arity = [&](int n) {
            const int given = !a.empty() + !b.empty() + !c.empty() + !d.empty();
            return given == n;
        };
        // An input event's frame: from 1, in order.
        auto eventFrame = [&]() -> std::optional<std::uint64_t> {
            // Several events may share a frame, so only a lower number than the last is refused.
            // The last frame is updated only when the number is accepted.
            const auto frame = number<std::uint64_t>(a);
            if (!frame || *frame == 0 || *frame < lastEventFrame) return std::nullopt;
            lastEventFrame = *frame;
            return frame;
        };
        if (key == "cleave-replay") {
            if (sawFormat) return fail("a second \"cleave-replay\" line");
            const auto format = number<int>(a);
            if (!arity(1) || !format) return fail("write \"cleave-replay " + std::to_string(kFormat) + "\"");
            if (*format == 1)
                return fail(
                    "replay format 1 (a whole session, without keys) is no longer read; this game reads format " +
                    std::to_string(kFormat) + ": play the song again to record it");
            if (*format != kFormat)
                return fail("replay format " + std::string(a) + " is not one this game reads (it reads format " +
                            std::to_string(kFormat) + ")");
            sawFormat = true;
        } else if (key == "version") {
            if (!arity(1) || !isWord(a)) return fail("write the game's version, as in \"version 0.1\"");
            s.version = std::string(a);
            sawVersion = true;
        } else if (key == "rate") {
            const auto rate = number<double>(a);
            if (!arity(1) || !rate || *rate <= 0) return fail("write the ticks per second, a number above 0");
            s.ticksPerSecond = *rate;
            sawRate = true;
        } else if (key == "size") {
            const auto w = number<int>(a);
            const auto h = number<int>(b);
            if (!arity(2) || !w || !h || *w < 1 || *h < 1 || *w > 99999 || *h > 99999)
                return fail("write the screen as \"size WIDTH HEIGHT\", 1 to 99999 pixels each");
            s.width = *w;
            s.height = *h;
        } else if (key == "ads") {
            if (!arity(1) || !(a == "finish" || a == "skip" || a == "fail" || a == "error" || a == "never"))
                return fail("write the advert mode: finish, skip, fail, error or never");
            s.ads = std::string(a);
        } else if (key == "analytics") {
            if (!arity(1) || !(a == "on" || a == "off")) return fail("write \"analytics on\" or \"analytics off\"");
            s.noAnalytics = a == "off";
        } else if (key == "song") {
            if (!arity(1) || !isWord(a)) return fail("write the song scene's name, as in \"song NewAge1\"");
            s.song = std::string(a);
            sawSong = true;
        } else if (key == "chart") {
            if (!arity(1) || !isWord(a)) return fail("write the chart's fingerprint, as in \"chart 9ae1c2d3b4f50617\"");
            s.chart = std::string(a);
        } else if (key == "offset") {
            const auto offset = number<float>(a);
            if (!arity(1) || !offset || std::abs(*offset) > 1) return fail("write the offset in seconds, -1 to 1");
            s.offsetSeconds = *offset;
        } else if (key == "clock") {
            const auto ticks = number<std::int64_t>(a);
            const auto gameTicks = number<double>(b);
            const auto accumulator = number<double>(c);
            const auto frames = number<std::uint64_t>(d);
            if (!arity(4) || !ticks || !gameTicks || !accumulator || !frames || *ticks < 0 || *gameTicks < 0 ||
                *accumulator < 0)
                return fail("write \"clock TICKS SCALED_TICKS ACCUMULATOR FRAMES\", none below 0");
            s.clockTicks = *ticks;
            s.clockGameTicks = *gameTicks;
            s.clockStepAccumulator = *accumulator;
            s.clockFrames = *frames;
        } else if (key == "pointer") {
            const auto x = number<float>(b);
            const auto y = number<float>(c);
            const bool known = a == "up" || a == "down" || a == "captured";
            if (!arity(3) || !known || !x || !y) return fail("write \"pointer up|down|captured X Y\"");
            // A captured press is also a press that is down, so every word except "up" sets the
            // first flag.
            s.pointer = {a != "up", a == "captured", Vector2(*x, *y)};
        } else if (key == "score") {
            const auto score = number<double>(a);
            if (!arity(1) || !score || *score < 0) return fail("write the run's score, 0 or more");
            s.score = *score;
        } else if (key == "t") {
            const auto count = number<std::uint64_t>(a);
            const auto ticks = number<std::int64_t>(b);
            if (!arity(2) || !count || !ticks || *count == 0 || *ticks < 0)
                return fail("write \"t FRAMES TICKS\": a frame count above 0 and a length of 0 ticks or more");
            // Added as it stands, without merging: two "t" lines of the same length stay two
            // entries, which frames() and nextFrame() handle equally well.
            replay.runs_.push_back({*count, *ticks});
        } else if (key == "s") {
            const auto frame = number<std::uint64_t>(a);
            const auto w = number<int>(b);
            const auto h = number<int>(c);
            if (!arity(3) || !frame || *frame == 0 || !w || !h || *w < 1 || *h < 1 || *w > 99999 || *h > 99999)
                return fail("write \"s FRAME WIDTH HEIGHT\": a frame from 1 and 1 to 99999 pixels each");
            // Strictly rising, so a frame has at most one size; screenAt depends on this order to
            // stop at the right entry.
            if (*frame <= lastScreenFrame) return fail("screen sizes must come in frame order");
            lastScreenFrame = *frame;
            replay.screens_.push_back({*frame, *w, *h});
        } else if (key == "p") {
            const auto x = number<float>(c);
            const auto y = number<float>(d);
            // The numbers are the positions of the kinds in the enum, as the cast below needs; -1
            // marks an unknown word.
            const int kind = b == "press" ? 0 : b == "move" ? 1 : b == "release" ? 2 : -1;
            // The frame is first checked only as a number, so a malformed one gets the message
            // about the line's form, and the message about order is left for a number that is zero
            // or goes back.
            if (!arity(4) || !number<std::uint64_t>(a) || kind < 0 || !x || !y)
                return fail("write \"p FRAME ACTION X Y\": a frame from 1, press, move or release, two numbers");
            const auto frame = eventFrame();
            if (!frame) return fail("input events must come in frame order, from frame 1");
            replay.events_.push_back({static_cast<Event::Kind>(kind), *frame, Vector2(*x, *y)});
        } else if (key == "k") {
            const auto name = keyFromName(b);
            if (!arity(2) || !number<std::uint64_t>(a) || !name)
                return fail("write \"k FRAME KEY\": a frame from 1 and a key: " + std::string(kKeyNames));
            const auto frame = eventFrame();
            if (!frame) return fail("input events must come in frame order, from frame 1");
            replay.events_.push_back({Event::KeyPress, *frame, Vector2(0, 0), *name});
        } else if (key == "f") {
            if (!arity(2) || !number<std::uint64_t>(a) || !(b == "lost" || b == "gained"))
                return fail("write \"f FRAME lost\" or \"f FRAME gained\"");
            const auto frame = eventFrame();
            if (!frame) return fail("input events must come in frame order, from frame 1");
            replay.events_.push_back({b == "lost" ? Event::FocusLost : Event::FocusGained, *frame, Vector2(0, 0)});
        } else if (key == "end") {
            const auto frames = number<std::uint64_t>(a);
            const auto events = number<std::uint64_t>(b);
            if (!arity(2) || !frames || !events) return fail("write \"end FRAMES EVENTS\"");
            // Nothing may follow this line, so the counts taken here are those of the whole file.
            if (*frames != replay.frames() || *events != replay.events_.size())
                return fail("the file holds " + std::to_string(replay.frames()) + " frames and " +
                            std::to_string(replay.events_.size()) + " input events, the end line says " +
                            std::string(a) + " and " + std::string(b) + "; the file is damaged");
            sawEnd = true;
        } else {
            return fail("\"" + std::string(key) + "\" is not a replay line");
        }
    }
    // Names the first of the five required lines that is absent. The other settings may be left
    // out and then keep their initial values. A file with no content at all is reported as lacking
    // its first line.
    std::string missing = !sawFormat ? "the \"cleave-replay\" line"
        : !sawVersion                ? "the \"version\" line"
        : !sawRate                   ? "the \"rate\" line"
        : !sawSong                   ? "the \"song\" line"
        : !sawEnd                    ? "the \"end\" line (the file is cut short)"
                                     : "";
    if (!missing.empty()) {
        result.error = "replay: " + source + ": " + missing + " is missing";
        return result;
    }
    // Events are in frame order, so checking the last one covers them all. It has to wait until
    // the end because event lines may come before the frame lengths.
    if (!replay.events_.empty() && replay.events_.back().frame > replay.frames()) {
        result.error = "replay: " + source + ": an input event is in frame " +
            std::to_string(replay.events_.back().frame) + ", after the run's last frame";
        return result;
    }
    result.replay = std::move(replay);
    return result;
}

ReplayParse Replay::load(const std::filesystem::path& file) {
    ReplayParse result;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        result.error = "replay: " + file.string() + " is a folder; give --replay a replay file";
        return result;
    }
    // A failure here, such as a missing file, is passed over, because opening the file below fails
    // too and gives the message.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Checked before reading, so a file over the limit is never brought into memory.
    if (!ec && size > kMaxFileBytes) {
        result.error = "replay: " + file.string() + " is " + std::to_string(size) + " bytes, more than the " +
            std::to_string(kMaxFileBytes) + " a replay may have";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit on `text` only, so it goes on to parse and is refused there
    // for its missing first line.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        result.error = "replay: cannot read " + file.string() + "; give --replay a readable replay file";
        return result;
    }
    return parse(text.str(), file.string());
}

// Resets only the playback position; the recorded lists and the settings stay as they are.
void Replay::rewind() {
    nextScreen_ = 0;
    nextRun_ = 0;
    usedOfRun_ = 0;
    nextEvent_ = 0;
}

std::optional<std::int64_t> Replay::nextFrame() {
    // An empty result means the run is over, and further calls keep returning it.
    if (nextRun_ >= runs_.size()) return std::nullopt;
    const std::int64_t ticks = runs_[nextRun_].ticks;
    // Counts how often the current entry was used: {3, 16} returns 16 three times, and the third
    // call moves on to the next entry.
    if (++usedOfRun_ >= runs_[nextRun_].count) {
        ++nextRun_;
        usedOfRun_ = 0;
    }
    return ticks;
}

void Replay::queueEvents(std::uint64_t frame, Pointer& pointer, Keyboard& keyboard) {
    // Takes the events of earlier frames too, so none is left behind if a frame was not asked for.
    // Call this before the pointer's and keyboard's beginFrame, or the events are applied one
    // frame late.
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame) {
        const Event& e = events_[nextEvent_++];
        // No frame break is queued here: a press and a release recorded in different frames are
        // kept apart by their frame numbers.
        switch (e.kind) {
            case Event::Press: pointer.queuePress(e.at); break;
            case Event::Move: pointer.queueMove(e.at); break;
            case Event::Release: pointer.queueRelease(e.at); break;
            case Event::KeyPress: keyboard.queuePress(e.key); break;
            case Event::FocusLost: keyboard.queueFocus(false); break;
            case Event::FocusGained: keyboard.queueFocus(true); break;
        }
    }
}
