// input_script.h: scripted pointer input (--script FILE), one action a line, "SECONDS ACTION ARGS":
//   0.5 click StartButton    press on the centre of the active UI object (the rest of the line names
//                            it), release in the next frame
//   1.0 press 540 960        also move X Y, release X Y: pixels, origin bottom left
//   2.0 key Escape           a key press (Escape, Return, Space, R, F11, Left, Right, Up, Down)
//   3.0 focus lost           the window's focus (also: focus gained)
// '#' starts a comment (at a line's start or after a space); blank lines are skipped. Times are seconds
// of the run's clock: an action fires in the first frame whose clock has reached it (less the half
// millisecond the trace rounds its times by, so a script made of a run's `pointer` lines acts in the
// very frames of that run), in file order among actions of one time.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/keyboard.h"

class Pointer;
class Scene;

struct ScriptAction {
    enum Kind { Click, Press, Move, Release, KeyPress, Focus };
    Kind kind = Press;
    double seconds = 0;
    Vector2 at{0, 0};     // press, move, release
    std::string name;     // click
    Key key = Key::Escape;   // key
    bool gained = false;   // focus
    int line = 0;         // in the script file, for messages
};

struct ScriptParse;

class InputScript {
public:
    // A trace time has 3 decimals: an action this much before a frame's clock is that frame's.
    static constexpr double kTraceRoundingSeconds = 0.00051;

    // `source` names the script in messages. A line that cannot be read makes the whole script
    // fail with a message naming the source, the line number and what to write instead.
    static ScriptParse parse(std::string_view text, const std::string& source);
    static ScriptParse load(const std::filesystem::path& file);

    const std::vector<ScriptAction>& actions() const { return actions_; }   // in firing order
    bool finished() const { return next_ >= actions_.size(); }

    // Queues on the pointer and the keyboard every action whose time has come. A click that names no
    // active UI object writes a "script:" line with its line number and is skipped; the script goes on.
    void fire(double clockSeconds, const Scene& scene, Pointer& pointer, Keyboard& keyboard);

private:
    void click(const ScriptAction& action, const Scene& scene, Pointer& pointer) const;

    std::string source_;
    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
};

struct ScriptParse {
    std::optional<InputScript> script;   // absent: `error` says why
    std::string error;
};
