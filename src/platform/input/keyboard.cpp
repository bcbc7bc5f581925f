/*
 * Keeps what the keyboard did in the current frame apart from what has arrived since: beginFrame
 * moves the queues into the state that components read.
 */
#include "platform/input/keyboard.h"

#include <algorithm>
#include <array>

#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/trace.h"

namespace {

// Indexed by the value of Key in both directions, so the order here must match the enum.
constexpr std::array<std::string_view, 9> kNames = {"Escape", "Return", "Space", "R",   "F11",
                                                    "Left",   "Right",  "Up",    "Down"};

}   // namespace

std::string_view keyName(Key key) { return kNames[static_cast<std::size_t>(key)]; }

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

const Keyboard& Keyboard::current() {
    static const Keyboard none;
    const Engine* engine = Engine::current();
    const InputModule* input = engine ? engine->module<InputModule>() : nullptr;
    return input ? input->keyboard() : none;
}

void Keyboard::beginFrame() {
    // The swap leaves last frame's presses in queue_, and the clear then drops them.
    pressed_.swap(queue_);
    queue_.clear();
    for (const Key key : pressed_) Trace::event("key").kv("name", keyName(key));
    focusLost_ = false;
    focusGained_ = false;
    // A loss and a gain queued for the same frame set both flags; their order is not kept.
    for (const bool gained : focusQueue_) (gained ? focusGained_ : focusLost_) = true;
    focusQueue_.clear();
}

bool Keyboard::queued(Key key) const { return std::find(queue_.begin(), queue_.end(), key) != queue_.end(); }

bool Keyboard::pressed(Key key) const { return std::find(pressed_.begin(), pressed_.end(), key) != pressed_.end(); }
