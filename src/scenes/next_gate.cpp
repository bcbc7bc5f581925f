/*
 * Settles once, at start, whether NEXT can be pressed, from the scene just played and the stored
 * progress. It looks up the successor first and that stage's lock second; if either stands in the
 * way, the button is greyed and the hint may give the reason.
 */
#include "scenes/next_gate.h"

#include <string>

#include "menus/read_scene.h"
#include "menus/stage_unlock.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/art/ui_style.h"
#include "stage/stage_table.h"

namespace {

constexpr Color32 kUnavailable{110, 110, 140, 255};

// An empty line hides the hint's object as well as clearing its text.
void say(const Ref<Text>& hint, const std::string& line) {
    if (Text* t = hint.get()) {
        t->setText(line);
        t->object().setActive(!line.empty());
    }
}

// NEXT that takes no press, greyed.
void switchOff(Object& next) {
    // Only direct children are searched for the label.
    if (Button* b = next.get<Button>()) b->setEnabled(false);
    if (Image* i = next.get<Image>()) i->setColor(kUnavailable);
    for (Object* child : next.transform().children())
        if (Text* label = child->get<Text>()) label->setColor(kUnavailable);
}

}   // namespace

void NextGate::onStart() {
    // Lock and hint are reset first, so each early return below leaves them hidden unless set on
    // its way.
    Object* button = next.get();
    if (Object* l = lock.get()) l->setActive(false);
    say(hint, "");
    if (!button) return;
    const std::string& played = ReadScene::SceneName;
    const auto successor = successorOf(played);
    if (!successor) {
        switchOff(*button);
        const auto place = stageOfScene(played);
        say(hint,
            place && place->difficulty == Difficulty::Normal ? "The last stage on Normal."
                : place                                      ? "The last stage on Easy."
                                                             : "");
        return;
    }
    const auto to = stageOfScene(successor->scene);
    // A successor with no known stage leaves NEXT enabled, just like an unlocked one.
    if (!to || !stageLocked(Engine::current()->prefs(), to->stage)) return;
    switchOff(*button);
    if (Object* l = lock.get()) l->setActive(true);
    say(hint,
        "Stage " + std::to_string(to->stage) + " is locked: clear stage " + std::to_string(to->stage - 1) +
            " on Normal or watch a video.");
}
