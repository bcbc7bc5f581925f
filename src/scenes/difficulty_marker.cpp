/*
 * Copies the chosen button's anchors and horizontal offsets to the marker on each frame, or hides
 * the marker when there is no choice or a layout is missing.
 */
#include "scenes/difficulty_marker.h"

#include "menus/level_select.h"
#include "platform/ui/rect_layout.h"

void DifficultyMarker::onFrame() {
    const LevelSelect* l = level.get();
    Object* m = marker.get();
    if (!l || !m) return;
    // The empty Ref at the end makes the whole expression a temporary copy, which the const
    // reference keeps alive.
    const Ref<Object>& chosen = l->EasyButton ? easy : l->NormalButton ? normal : l->HardButton ? hard : Ref<Object>();
    const Object* button = chosen.get();
    const RectLayout* from = button ? button->get<RectLayout>() : nullptr;
    RectLayout* to = m->get<RectLayout>();
    if (!from || !to) {
        if (m->activeSelf()) m->setActive(false);
        return;
    }
    // Under the button, the same width: follow its anchors and horizontal offsets.
    to->setAnchors(from->anchorMin(), from->anchorMax());
    // A bar 16 high, 18 below the button: a bottom offset of 100 gives 66 to 82. This needs equal
    // upper and lower anchors.
    to->setOffsets(Vector2(from->offsetMin().x, from->offsetMin().y - 34),
                   Vector2(from->offsetMax().x, from->offsetMin().y - 18));
    if (!m->activeSelf()) m->setActive(true);
}
