// input_module.h: the engine part behind the pointer and the keys. At the frame's input step it queues the script's
// actions whose time has come, applies the queued events to the pointer, decides whether a UI overlay
// captures a new press, applies the queued key presses, and runs the click of a button that was pressed and released.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/keyboard.h"
#include "platform/input/pointer.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_hit_test.h"

class ReplayModule;

class InputModule final : public EngineModule {
public:
    Pointer& pointer() { return pointer_; }
    const Pointer& pointer() const { return pointer_; }
    Keyboard& keyboard() { return keyboard_; }
    const Keyboard& keyboard() const { return keyboard_; }

    // Reads a --script file; on failure returns the message (the run exits 2 with it) and keeps no script.
    std::optional<std::string> loadScript(const std::filesystem::path& file);
    void setScript(InputScript script) { script_ = std::move(script); }
    const std::optional<InputScript>& script() const { return script_; }

    // The replays of the run (replay_module.h): at each input step a playback replaces the queued
    // input with the recorded frame's, and a recording keeps what applied.
    void setReplays(ReplayModule* replays) { replays_ = replays; }

    // The button the current press went down on (the only one its release can click), or nullptr.
    Button* pressedButton() const { return pressTarget_.get(); }

    void input(Engine& engine) override;

private:
    Pointer pointer_;
    Keyboard keyboard_;
    std::optional<InputScript> script_;
    ReplayModule* replays_ = nullptr;
    UiHitTest hitTest_;
    Ref<Button> pressTarget_;
};
