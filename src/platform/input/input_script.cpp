/*
 * Turns script text into a list of timed actions and feeds them into the pointer's and keyboard's
 * queues as the clock passes them. The file's text goes from load to parse, which reads one line
 * at a time, gives up at the first line it cannot read, and sorts what it has by time. After that
 * fire walks the sorted list with next_, which only moves forward, so each action is handed over
 * once. A click is kept as a name and looked up in the scene only when it fires, so the object
 * need not exist when the script is read.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/core/scene.h"
#include "platform/input/pointer.h"
#include "platform/log/log.h"
#include "platform/ui/rect_layout.h"

namespace {

// '\n' is left out because parse cuts lines on it first; '\r' is in, so a file with CRLF line ends
// reads the same as one with LF.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts the next whitespace-separated token off the front of `s`.
std::string_view nextToken(std::string_view& s) {
    s = trim(s);
    // With nothing left in `s` the loop does not run and the token comes back empty, which is how
    // callers notice a missing value.
    std::size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) ++end;
    const std::string_view token = s.substr(0, end);
    s.remove_prefix(end);
    return token;
}

// The whole token as a finite number, else nothing (from_chars: locale-free, never throws).
std::optional<double> number(std::string_view token) {
    double value = 0;
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value);
    // from_chars stops at the first character it cannot use, so "2.5s" leaves ptr short of end and
    // is refused. It also accepts "inf" and "nan", hence the finite test. An empty token fails
    // through ec.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string_view withoutComment(std::string_view line) {
    // A '#' inside a word belongs to the word: "click Button#2" keeps its whole name, while "click
    // Button #2" is cut down to "click Button ".
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

}  // namespace

ScriptParse InputScript::parse(std::string_view text, const std::string& source) {
    ScriptParse result;
    InputScript script;
    script.source_ = source;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);   // an editor's byte-order mark

    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank lines are skipped, so the number in a message matches the line an
        // editor shows.
        ++lineNumber;
        const std::size_t eol = text.find('\n');
        std::string_view rest = withoutComment(text.substr(0, eol));
        // The last line may have no '\n'. Without the npos case, eol + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (trim(rest).empty()) continue;

        const std::string at = "script: " + source + " line " + std::to_string(lineNumber) + ": ";
        // Returns a copy of `result` whose script is still unset; the actions gathered so far in
        // the local `script` are dropped with it.
        auto fail = [&](const std::string& what) {
            result.error = at + what;
            return result;
        };

        ScriptAction action;
        action.line = lineNumber;
        const std::string_view time = nextToken(rest);
        const auto seconds = number(time);
        if (!seconds || *seconds < 0)
            return fail(inQuotes(time) + " is not a time in seconds; start the line with a number of 0 or more, "
                        "such as 2.5");
        action.seconds = *seconds;

        const std::string_view verb = nextToken(rest);
        if (verb.empty())
            return fail("the time " + std::string(time) + " has no action; write \"SECONDS ACTION ARGS\"");
        if (verb == "click") {
            // Takes the whole rest of the line instead of one token, so a name may contain spaces:
            // "1.5 click Start Button" looks for "Start Button".
            const std::string_view name = trim(rest);
            if (name.empty()) return fail("click needs the name of a UI object, as in \"1.5 click StartButton\"");
            action.kind = ScriptAction::Click;
            action.name = std::string(name);
        } else if (verb == "press" || verb == "move" || verb == "release") {
            action.kind = verb == "press" ? ScriptAction::Press
                        : verb == "move"  ? ScriptAction::Move
                                          : ScriptAction::Release;
            const std::string_view xs = nextToken(rest);
            const std::string_view ys = nextToken(rest);
            // A pixel is a float: a number beyond its range (1e39) is no coordinate.
            const auto pixel = [](std::string_view token) -> std::optional<double> {
                const auto v = number(token);
                if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
                return v;
            };
            const auto x = pixel(xs);
            const auto y = pixel(ys);
            // The count is checked before the values, so "press 540" is told that two numbers are
            // needed, not that an empty token is no coordinate.
            if (xs.empty() || ys.empty() || !trim(rest).empty())
                return fail(std::string(verb) + " takes two numbers, X and Y in pixels from the bottom left, "
                            "as in \"1.5 " + std::string(verb) + " 540 960\"");
            if (!x || !y)
                return fail(inQuotes(!x ? xs : ys) + " is not a pixel coordinate; " + std::string(verb) +
                            " takes two numbers, X and Y");
            action.at = {static_cast<float>(*x), static_cast<float>(*y)};
        } else if (verb == "key") {
            const std::string_view name = trim(rest);
            // No entry in the key table is empty, so a missing name ends up in the same branch as
            // an unknown one and only the wording differs.
            const auto key = keyFromName(name);
            if (!key)
                return fail((name.empty() ? std::string("key needs a key name") : inQuotes(name) + " is not a key") +
                            "; write one of " + std::string(kKeyNames) + ", as in \"2.0 key Escape\"");
            action.kind = ScriptAction::KeyPress;
            action.key = *key;
        } else if (verb == "focus") {
            const std::string_view what = trim(rest);
            if (what != "lost" && what != "gained") return fail("focus takes lost or gained, as in \"3.0 focus lost\"");
            action.kind = ScriptAction::Focus;
            action.gained = what == "gained";
        } else {
            return fail(
                inQuotes(verb) +
                " is not an action; use click NAME, press X Y, move X Y, release X Y, key NAME or focus lost|gained");
        }
        script.actions_.push_back(std::move(action));
    }

    // Actions fire by time; a script written out of order still plays in order, ties in file order.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.seconds < b.seconds; });
    // The script is set only here, after the last line was read, so a result that has one has no
    // error.
    result.script = std::move(script);
    return result;
}

ScriptParse InputScript::load(const std::filesystem::path& file) {
    std::error_code ec;
    // The overloads taking an error_code report failure as false instead of throwing. `exists`
    // only picks the wording of the message below.
    const bool exists = std::filesystem::exists(file, ec);
    const bool folder = std::filesystem::is_directory(file, ec);
    std::ifstream in;
    if (!folder) in.open(file, std::ios::binary);
    std::ostringstream text;
    // Inserting an empty buffer sets the fail bit on `text`, not on `in`, so an empty file passes
    // the next check and becomes a script with no actions.
    if (in) text << in.rdbuf();
    // A stream that was never opened still tests as good, so the folder case needs its own
    // condition.
    if (folder || !in || in.bad()) {
        ScriptParse result;
        result.error = "script: cannot read " + file.string() +
                       (folder ? " (it is a folder)" : exists ? "" : " (there is no such file)") +
                       "; give --script the path of a readable script file";
        return result;
    }
    return parse(text.str(), file.string());
}

void InputScript::fire(double clockSeconds, const Scene& scene, Pointer& pointer, Keyboard& keyboard) {
    // Takes every action that is due, so a slow frame catches up in one call. An action at 1.234
    // fires in a frame whose clock is 1.2336, because 1.2336 + 0.00051 is past 1.234.
    while (next_ < actions_.size() && actions_[next_].seconds <= clockSeconds + kTraceRoundingSeconds) {
        // The cursor moves before the action runs, so a click that finds no object is not tried
        // again in the next frame.
        const ScriptAction& a = actions_[next_++];
        switch (a.kind) {
            case ScriptAction::Click: click(a, scene, pointer); break;
            case ScriptAction::Press: pointer.queuePress(a.at); break;
            case ScriptAction::Move: pointer.queueMove(a.at); break;
            case ScriptAction::Release: pointer.queueRelease(a.at); break;
            case ScriptAction::KeyPress: keyboard.queuePress(a.key); break;
            case ScriptAction::Focus: keyboard.queueFocus(a.gained); break;
        }
    }
}

void InputScript::click(const ScriptAction& action, const Scene& scene, Pointer& pointer) const {
    bool named = false;
    for (const auto& o : scene.objects()) {
        // Several objects may share a name. The search goes on past inactive ones, ones about to
        // be removed and ones without a rect, and takes the first that has one.
        if (o->name() != action.name || !o->active() || o->removalPending()) continue;
        named = true;
        if (const auto rect = RectLayout::rectOf(*o)) {
            const Vector2 centre = rect->center();
            // Both events use the centre as it is now, even if the object moves between the
            // frames. The break makes Pointer::beginFrame stop before the release once it has
            // applied the press, so the release waits for a later frame.
            pointer.queuePress(centre);
            pointer.queueFrameBreak();
            pointer.queueRelease(centre);
            return;
        }
    }
    const std::string at = "script: " + source_ + " line " + std::to_string(action.line) + ": click " +
                           inQuotes(action.name) + ": ";
    Log::line(at + (named ? "that object is on no canvas and has no rect layout, so it is not a UI object"
                          : "no active object has that name") +
              "; the click is skipped and the script goes on");
}
