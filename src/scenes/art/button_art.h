// button_art.h: button backgrounds. Text buttons carry no text (the scene lays a Text over them, at
// UiStyle::kButtonFontSize in kTextPrimary); icon buttons and the reward button are complete.
// Each picture has a raised body with a lip and a soft shadow below it inside its own rect.
#pragma once
#include <memory>

#include "platform/render/picture.h"

namespace Art {

enum class ButtonStyle {
    Primary,     // the main action: hot pink to orange ("START", "NEXT")
    Secondary,   // the others: dark glass with a cyan rim ("EXIT", "TUTORIAL")
    Easy,        // the difficulty select's three, in the difficulties' colours
    Normal,
    Hard,
    Gold,        // the reward offers
};

enum class ButtonIcon { Pause, Back, Play, Retry, Close };

// 640 x 192 (UiStyle::kButtonSize); also right for kSmallButtonSize, which has the same aspect.
std::shared_ptr<Picture> buttonBackground(ButtonStyle style);
// A round 160 x 160 button with a white icon: pause bars, a back arrow, a play triangle, a circular
// retry arrow or a cross.
std::shared_ptr<Picture> iconButton(ButtonIcon icon);
// The reward button of a lock overlay: gold, a play icon and "UNLOCK", 368 x 112.
std::shared_ptr<Picture> rewardButton();

}  // namespace Art
