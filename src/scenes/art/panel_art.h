// panel_art.h: the surfaces UI sits on: the pause and result panel, a record row's plate, and the
// tutorial's prompt panel. Made at the size they are shown, so their corners stay round.
#pragma once
#include <memory>

#include "platform/render/picture.h"
#include "scenes/art/ui_style.h"

namespace Art {

// A raised dark panel with a lit rim and a divider under a heading band 170 pixels tall.
std::shared_ptr<Picture> panelBackground(int width = static_cast<int>(UiStyle::kPanelSize.x),
                                         int height = static_cast<int>(UiStyle::kPanelSize.y));
// A pill for one record row: a label on the left, its value on the right (kRecordPlateSize).
std::shared_ptr<Picture> recordPlate();
// The tutorial's prompt ("Swipe across the cubes!", "Next"): a dark glass strip with a cyan edge
// (kPromptSize); the scene sets its text at kBodyFontSize or larger.
std::shared_ptr<Picture> promptPanel();
// A finger's swipe: a touch ring and a streak with an arrowhead, 256 x 256, to show beside the prompt.
std::shared_ptr<Picture> swipeHint();

}  // namespace Art
