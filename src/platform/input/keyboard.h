// keyboard.h: the keys the game answers, and the window's focus, as this frame sees them. Presses and
// focus changes from the platform or a script are queued and applied at the frame's input step (each
// key traced as `key name=<Name>`), so every component of a frame reads the same; the next input step
// clears them. A window that loses the focus or an app sent to the background is "focus lost".
//   if (Keyboard::current().pressed(Key::Escape)) back();
#pragma once
#include <optional>
#include <string_view>
#include <vector>

enum class Key { Escape, Return, Space, R, F11, Left, Right, Up, Down };

std::string_view keyName(Key key);   // "Escape", "Return", …
std::optional<Key> keyFromName(std::string_view name);   // exact names only
inline constexpr std::string_view kKeyNames = "Escape, Return, Space, R, F11, Left, Right, Up or Down";

class Keyboard {
public:
    // The running engine's keyboard (its InputModule's); one with no presses when there is none.
    static const Keyboard& current();

    void queuePress(Key key) { queue_.push_back(key); }   // platform and script (main thread)
    void queueFocus(bool gained) { focusQueue_.push_back(gained); }
    bool queued(Key key) const;   // a press of `key` waits for the next input step
    void clearQueue() {   // drops what waits (a replay keeps a person's keys out of its run)
        queue_.clear();
        focusQueue_.clear();
    }

    void beginFrame();   // the input step: applies the queue
    bool pressed(Key key) const;   // went down this frame
    const std::vector<Key>& presses() const { return pressed_; }   // in the order they came
    bool focusLost() const { return focusLost_; }   // this frame
    bool focusGained() const { return focusGained_; }

private:
    std::vector<Key> queue_;
    std::vector<Key> pressed_;
    std::vector<bool> focusQueue_;
    bool focusLost_ = false;
    bool focusGained_ = false;
};
