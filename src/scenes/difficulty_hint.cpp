/*
 * Compares the chosen difficulty with the stage table and shows the outcome in three places: the
 * buttons' tint, the hint line and PLAY. The tints of HARD and NORMAL are settled once at the
 * start, while the hint and PLAY are checked on each frame against the current choice.
 */
#include "scenes/difficulty_hint.h"

#include <string>

#include "menus/level_select.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "stage/stage_table.h"

namespace {

constexpr Color32 kNormalTint{255, 255, 255, 255};
constexpr Color32 kUnavailable{110, 110, 140, 255};

// The button's picture and its label in one tint.
void tint(Object& button, Color32 colour) {
    if (Image* i = button.get<Image>()) i->setColor(colour);
    for (Object* child : button.transform().children())
        if (Text* label = child->get<Text>()) label->setColor(colour);
}

}   // namespace

void DifficultyHint::onStart() {
    const LevelSelect* l = level.get();
    if (!l) return;
    // HARD is greyed without asking the stage table; NORMAL only when sceneOf finds no scene for
    // this stage, so ButtonName must be set before this runs.
    if (Object* h = hard.get()) tint(*h, kUnavailable);
    if (Object* n = normal.get(); n && !sceneOf(l->ButtonName, Difficulty::Normal)) tint(*n, kUnavailable);
    if (Text* t = hint.get()) t->object().setActive(false);
}

void DifficultyHint::onFrame() {
    const LevelSelect* l = level.get();
    if (!l) return;
    std::string line;
    if (l->HardButton) {
        line = "HARD has no songs yet: choose EASY or NORMAL.";
    } else if (l->NormalButton && !sceneOf(l->ButtonName, Difficulty::Normal)) {
        line = "This stage has no NORMAL song yet: play it on EASY.";
    }
    // An empty line means the choice can be played: it hides the hint here and enables PLAY below.
    if (Text* t = hint.get()) {
        if (t->text() != line) t->setText(line);
        if (t->object().activeSelf() != !line.empty()) t->object().setActive(!line.empty());
    }
    // PLAY stays as the difficulty select shows it; where it would start nothing it takes no press.
    if (Object* p = play.get()) {
        Button* b = p->get<Button>();
        const bool usable = line.empty();
        // Acts only on a change, so PLAY keeps its own colours until it is first disabled.
        if (b && b->enabled() != usable) {
            b->setEnabled(usable);
            tint(*p, usable ? kNormalTint : kUnavailable);
        }
    }
}
