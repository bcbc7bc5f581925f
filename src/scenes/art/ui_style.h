// ui_style.h: the game's one look: the palette, the font sizes and the standard sizes of buttons, panels
// and pictures, in design pixels of the 1080 x 1920 canvas. Scenes and the generated pictures both read
// these, so a text laid on a button or a panel matches the picture under it.
#pragma once
#include "platform/core/math.h"

namespace UiStyle {

// --- palette: a night-sky indigo ground, a cyan blade, hot pink for action, gold for a full gauge -----
inline constexpr Color32 kBackdropTop{28, 22, 74, 255};
inline constexpr Color32 kBackdropBottom{7, 9, 30, 255};
inline constexpr Color32 kPanel{22, 26, 64, 240};          // pause and result panels
inline constexpr Color32 kPanelEdge{98, 112, 210, 255};
inline constexpr Color32 kShade{4, 6, 20, 200};            // lock overlays, dimming behind a panel

inline constexpr Color32 kTextPrimary{246, 247, 255, 255}; // on the backdrop, panels and buttons
inline constexpr Color32 kTextSecondary{170, 180, 230, 255};   // labels beside records
inline constexpr Color32 kTextDark{22, 20, 48, 255};       // on gold and light surfaces

inline constexpr Color32 kAccent{72, 226, 255, 255};       // the blade: cyan
inline constexpr Color32 kAccentHot{255, 72, 146, 255};    // primary buttons: hot pink
inline constexpr Color32 kAccentWarm{255, 142, 84, 255};   // the other end of the primary gradient
inline constexpr Color32 kGold{255, 204, 72, 255};         // full gauge
inline constexpr Color32 kClearGreen{80, 230, 150, 255};
inline constexpr Color32 kFailRed{255, 84, 100, 255};

inline constexpr Color32 kEasy{64, 212, 150, 255};
inline constexpr Color32 kNormal{84, 150, 255, 255};
inline constexpr Color32 kHard{255, 104, 84, 255};

// The play field's cubes as the pictures draw them; the 3D materials should use the same colours.
inline constexpr Color32 kCubeBody{255, 86, 160, 255};
inline constexpr Color32 kCubeCut{255, 236, 150, 255};

// --- font sizes (design pixels, DejaVu Sans) ------------------------------------------------------------
inline constexpr float kTitleFontSize = 96;        // a screen's heading ("SELECT STAGE")
inline constexpr float kHeadingFontSize = 64;      // a panel's heading ("PAUSED", a song's name)
inline constexpr float kButtonFontSize = 60;       // on a standard button
inline constexpr float kSmallButtonFontSize = 44;  // on a small button
inline constexpr float kRecordFontSize = 56;       // a score or combo value
inline constexpr float kRecordLabelFontSize = 36;  // the label beside it ("HIGH SCORE")
inline constexpr float kBodyFontSize = 44;         // prompts and hints
inline constexpr float kCountdownFontSize = 280;   // the resume countdown's digit

// --- standard sizes (design pixels). The pictures are made at these sizes or at the same aspect, so
// stretching a picture over its rect never bends its rounded corners. ---------------------------------
inline constexpr Vector2 kButtonSize{640, 192};        // primary and secondary buttons
inline constexpr Vector2 kSmallButtonSize{400, 120};   // the same pictures, smaller (same aspect)
inline constexpr float kIconButtonSize = 160;          // round pause / back buttons
inline constexpr float kStageTileSize = 300;           // a stage button on the stage select (song art)
inline constexpr float kSongArtLargeSize = 640;        // the song art on the difficulty select
inline constexpr float kBadgeSize = 120;               // a clear badge beside a stage button
inline constexpr Vector2 kPanelSize{920, 1120};        // pause and result panels
inline constexpr Vector2 kPromptSize{960, 240};        // the tutorial's prompts
inline constexpr Vector2 kRecordPlateSize{880, 120};   // one record row (label and value)
inline constexpr Vector2 kBannerSize{1000, 300};       // the judgement banner
inline constexpr Vector2 kGaugeSize{880, 64};          // the clear gauge: track and frame
inline constexpr float kGaugeInset = 10;               // the fill area inside the gauge, each side
inline constexpr float kScreenMargin = 48;             // the least gap between the UI and the screen edge
inline constexpr float kBannerStripHeight = 160;       // keep buttons above the advert strip

// The reward button on a lock overlay, as fractions of the overlay's rect (origin bottom left, as the
// rect layout's anchors): the overlay's picture leaves this area free for it.
inline constexpr Vector2 kLockButtonAnchorMin{0.14f, 0.07f};
inline constexpr Vector2 kLockButtonAnchorMax{0.86f, 0.29f};

// --- picture sizes (pixels) -----------------------------------------------------------------------------
inline constexpr int kSongArtPixels = 512;
inline constexpr int kBadgePixels = 128;
inline constexpr int kIconButtonPixels = 160;
inline constexpr int kLockOverlayPixels = 512;

}  // namespace UiStyle
