#include "platform/input/input_module.h"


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
    if (playback_) playback_->queueEvents(engine.totalFrames(), pointer_);
    if (script_) script_->fire(engine.realTime(), scene, pointer_, keyboard_);
    pointer_.beginFrame();
    keyboard_.beginFrame();
    if (recording_) recording_->addEvents(engine.totalFrames(), pointer_.applied());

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
