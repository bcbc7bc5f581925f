#include "platform/input/input_module.h"

#include "platform/input/replay_module.h"

std::optional<std::string> InputModule::loadScript(const std::filesystem::path& file) {
    ScriptParse parsed = InputScript::load(file);
    if (!parsed.script) {
        script_.reset();
        return parsed.error;
    }
    script_ = std::move(parsed.script);
    return std::nullopt;
}

void InputModule::input(Engine& engine) {
    Scene& scene = engine.scene();
    if (script_) script_->fire(engine.realTime(), scene, pointer_, keyboard_);
    if (replays_) replays_->beforeInput(engine, pointer_, keyboard_);
    pointer_.beginFrame();
    keyboard_.beginFrame();
    if (replays_) replays_->afterInput(engine, pointer_, keyboard_);

    // The hit tests run only in frames that press or release: an idle frame looks at no UI at all.
    if (pointer_.rawPressed()) {
        const UiHit hit = hitTest_.at(scene, pointer_.pressPosition());
        pressTarget_ = Ref<Button>(hit.button);
        pointer_.setCaptured(hit.capturedBy != nullptr);
    }
    if (pointer_.rawReleased()) {
        // A click needs the same button on top under the release: one hidden, switched off, covered or
        // left meanwhile takes no click.
        Button* pressed = pressTarget_.get();
        pressTarget_.reset();
        if (pressed && hitTest_.at(scene, pointer_.releasePosition()).button == pressed) pressed->click();
    }
}
