/*
 * Paints seven sample screens of the game at half size from the art functions and style constants,
 * with fixed scores and stage states. Each screen function fills a local Screen, which starts with
 * the menu backdrop, and returns its pixels as a Picture. Screen's drawing methods take design
 * pixels and scale them, while cubes, streak and gradients go straight to its Painter in canvas
 * pixels, so those calls scale for themselves. Later drawing covers earlier drawing, so the order
 * of calls is part of each layout. mockScreens() collects the results under their names.
 */
#include "mock_screens.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/paint/painter.h"
#include "scenes/art/backdrop_art.h"
#include "scenes/art/badge_art.h"
#include "scenes/art/button_art.h"
#include "scenes/art/cube_motif.h"
#include "scenes/art/gauge_art.h"
#include "scenes/art/judgement_art.h"
#include "scenes/art/lock_art.h"
#include "scenes/art/logo_art.h"
#include "scenes/art/panel_art.h"
#include "scenes/art/song_art.h"
#include "scenes/art/ui_style.h"

namespace {

using namespace Art;
namespace S = UiStyle;

// A screen in design pixels (1080 x 1920, y down), drawn at `scale`.
class Screen {
public:
    // A scale of 0.5 gives a canvas of 540 x 960. The backdrop is dereferenced unchecked and has
    // to exist, unlike the pictures given to image(), which skips a null one.
    explicit Screen(float scale) : scale_(scale), p_(static_cast<int>(1080 * scale), static_cast<int>(1920 * scale)) {
        p_.drawPicture(*menuBackdrop(), p_.bounds());
    }
    // Drawing through this bypasses the scaling of image() and text(): positions and lengths must
    // already be in canvas pixels.
    Painter& painter() { return p_; }
    void image(const std::shared_ptr<Picture>& picture, float x, float y, float w, float h, Color32 tint = {255, 255, 255, 255}) {
        if (picture) p_.drawPicture(*picture, {x * scale_, y * scale_, w * scale_, h * scale_}, tint);
    }
    // The alignment decides what x means: the left edge, the centre or the right edge of the text.
    // The shadow is drawn first so that the text lies over it.
    void text(const std::string& s, float x, float y, float size, Color32 colour, TextAlign align = TextAlign::Centre,
              bool bold = true) {
        TextStyle style;
        style.face = bold ? &Typeface::bold() : &Typeface::regular();
        style.size = size * scale_;
        style.align = align;
        p_.textShadow(s, {x * scale_, y * scale_}, style, {0, 2 * scale_}, 2, Color32{0, 0, 10, 150});
        p_.text(s, {x * scale_, y * scale_}, style, colour);
    }
    // A standard button: its picture and its label centred on the face.
    void button(ButtonStyle style, const std::string& label, float x, float y, float w, float h) {
        image(buttonBackground(style), x, y, w, h);
        // The label sits slightly above the middle: at h = 96 it is at 45, not 48. A button lower
        // than the standard height gets the small font, and gold takes dark text.
        text(label, x + w * 0.5f, y + h * 0.47f, h >= S::kButtonSize.y ? S::kButtonFontSize : S::kSmallButtonFontSize,
             style == ButtonStyle::Gold ? S::kTextDark : S::kTextPrimary);
    }
    void banner() {   // where the advert strip sits
        // Drawn on the painter directly, so each value is scaled here. The strip is opaque and
        // reaches the bottom edge, so the screens call this last to cover what lies under it.
        p_.fill(Shape::rect({0, (1920 - S::kBannerStripHeight) * scale_, 1080 * scale_, S::kBannerStripHeight * scale_}),
                Color32{230, 232, 238, 255});
        text("advert strip", 540, 1920 - S::kBannerStripHeight * 0.5f, 32, Color32{120, 120, 130, 255}, TextAlign::Centre, false);
    }
    Picture picture() const { return p_.toPicture(); }

private:
    // Canvas pixels per design pixel.
    float scale_;
    Painter p_;
};

// Used both for each Screen and for the direct painter calls, which must agree or the cubes would
// drift away from the widgets. The gradients below end at a literal 960, the canvas height at this
// scale, and have to change with it.
constexpr float kScale = 0.5f;

Picture title() {
    Screen s(kScale);
    s.image(titleLogo(), 60, 380, 960, 340);
    s.text("Slice every cube on the beat", 540, 780, S::kBodyFontSize, S::kTextSecondary, TextAlign::Centre, false);
    Painter& p = s.painter();
    // Direct painter calls: the design point (300, 1080) becomes (150, 540), and the size 90
    // becomes 45.
    drawSlicedCube(p, Vector2{300, 1080} * kScale, 90 * kScale, cubeColours(S::kCubeBody), -30, 10 * kScale, 8 * kScale);
    drawCube(p, Vector2{800, 1010} * kScale, 60 * kScale, cubeColours(Color32{112, 92, 255, 255}), 12);
    drawCube(p, Vector2{640, 1160} * kScale, 40 * kScale, cubeColours(S::kAccent), -8);
    s.button(ButtonStyle::Primary, "START", 220, 1300, S::kButtonSize.x, S::kButtonSize.y);
    s.button(ButtonStyle::Secondary, "TUTORIAL", 220, 1520, S::kButtonSize.x, S::kButtonSize.y);
    s.banner();
    return s.picture();
}

Picture stageSelect() {
    Screen s(kScale);
    s.image(iconButton(ButtonIcon::Back), S::kScreenMargin, 60, S::kIconButtonSize, S::kIconButtonSize);
    s.text("SELECT STAGE", 600, 140, S::kHeadingFontSize + 8, S::kTextPrimary);
    // Three tiles and four gaps fill the width of 1080 when a tile is 300. The pitch leaves 150
    // under each tile: 18 of space, 96 of badge and 36 before the next row.
    const float tile = S::kStageTileSize, gap = 45, top = 280, pitch = tile + 150;
    for (int i = 0; i < 9; ++i) {
        const int column = i % 3, row = i / 3;   // three tiles a row
        const float x = gap + static_cast<float>(column) * (tile + gap), y = top + static_cast<float>(row) * pitch;
        s.image(songArt(i + 1), x, y, tile, tile);
        const float b = 96;
        // Sample results that vary from tile to tile: easy runs 2, 1, 0 and repeats, normal runs
        // 0, 1, 2. The last row has no normal badge, so its 0 goes unused.
        const int easy = (i * 5 + 2) % 3, normal = i < 6 ? (i * 7) % 3 : 0;
        s.image(badgeFor(easy, Difficulty::Easy), x + tile * 0.5f - b - 8, y + tile + 18, b, b);
        if (i < 6) s.image(badgeFor(normal, Difficulty::Normal), x + tile * 0.5f + 8, y + tile + 18, b, b);
        // The middle row is shown locked. The overlay goes over the song art and the reward button
        // over the overlay.
        if (i >= 3 && i <= 5) {
            s.image(lockOverlay(), x, y, tile, tile);
            const float bx = x + tile * S::kLockButtonAnchorMin.x, bw = tile * (S::kLockButtonAnchorMax.x - S::kLockButtonAnchorMin.x);
            // The anchors are fractions of the tile measured upwards, while y runs down here, so
            // the top edge comes from the maximum. Anchors 0.1 to 0.3 would put the button 0.7 of
            // a tile down, 0.2 of a tile high.
            const float by = y + tile * (1 - S::kLockButtonAnchorMax.y), bh = tile * (S::kLockButtonAnchorMax.y - S::kLockButtonAnchorMin.y);
            s.image(rewardButton(), bx, by, bw, bh);
        }
    }
    s.banner();
    return s.picture();
}

Picture levelSelect() {
    Screen s(kScale);
    s.image(iconButton(ButtonIcon::Back), S::kScreenMargin, 60, S::kIconButtonSize, S::kIconButtonSize);
    const float art = S::kSongArtLargeSize;
    s.image(songArt(3), (1080 - art) * 0.5f, 250, art, art);
    // Three buttons of 320 with gaps of 20 run from 40 to 1040, leaving 40 at either side.
    s.button(ButtonStyle::Easy, "EASY", 40, 960, 320, 96);
    s.button(ButtonStyle::Normal, "NORMAL", 380, 960, 320, 96);
    s.button(ButtonStyle::Hard, "HARD", 720, 960, 320, 96);
    const char* labels[] = {"HIGH SCORE", "MAX COMBO"};
    const char* values[] = {"4350", "29"};
    for (int i = 0; i < 2; ++i) {
        const float y = 1110 + static_cast<float>(i) * 140;
        s.image(recordPlate(), 100, y, S::kRecordPlateSize.x, S::kRecordPlateSize.y);
        s.text(labels[i], 190, y + 60, S::kRecordLabelFontSize, S::kTextSecondary, TextAlign::Left);
        s.text(values[i], 930, y + 60, S::kRecordFontSize, S::kTextPrimary, TextAlign::Right);
    }
    s.button(ButtonStyle::Primary, "START", 220, 1450, S::kButtonSize.x, S::kButtonSize.y);
    s.banner();
    return s.picture();
}

Picture result() {
    Screen s(kScale);
    s.image(judgementBanner(2), 40, 90, S::kBannerSize.x, S::kBannerSize.y);
    // The panel is centred across the screen, and its contents are placed relative to px and py,
    // so they move along with it.
    const float px = (1080 - S::kPanelSize.x) * 0.5f, py = 380;
    s.image(panelBackground(), px, py, S::kPanelSize.x, S::kPanelSize.y);
    s.text("Concord  ·  Normal", 540, py + 100, S::kHeadingFontSize, S::kTextPrimary);
    s.image(fullComboBadge(Difficulty::Normal, 192), 540 - 96, py + 200, 192, 192);
    const char* labels[] = {"SCORE", "HIGH SCORE", "COMBO", "MAX COMBO", "MISS"};
    const char* values[] = {"5400", "5400", "36", "36", "0"};
    for (int i = 0; i < 5; ++i) {
        const float y = py + 420 + static_cast<float>(i) * 124;
        // The plate is narrowed to 800 and its height shrinks in the same ratio, so the picture is
        // not distorted. The rows start at y = 800 and follow every 124.
        s.image(recordPlate(), px + 60, y, 800, S::kRecordPlateSize.y * 800 / S::kRecordPlateSize.x);
        s.text(labels[i], px + 140, y + 55, S::kRecordLabelFontSize, S::kTextSecondary, TextAlign::Left);
        s.text(values[i], px + 820, y + 55, S::kRecordFontSize, S::kTextPrimary, TextAlign::Right);
    }
    // The height keeps the standard button's proportions. Three widths of 320 and four gaps of 30
    // fill the 1080.
    const float w = 320, h = w * S::kButtonSize.y / S::kButtonSize.x;
    s.button(ButtonStyle::Secondary, "RETRY", 30, 1560, w, h);
    s.button(ButtonStyle::Primary, "NEXT", 380, 1560, w, h);
    s.button(ButtonStyle::Secondary, "EXIT", 730, 1560, w, h);
    s.banner();
    return s.picture();
}

// The song screen's overlay over a stand-in for the 3D field: the gauge, the pause button, the score,
// two cubes and a cut, and the judgement banner.
Picture songOverlay(bool paused) {
    Screen s(kScale);
    Painter& p = s.painter();
    // With alpha 200 of 255 the gradient darkens the menu backdrop but lets a little of it
    // through.
    p.fillAll(Paint::linear({0, 0}, {0, 960}, {{0, Color32{10, 12, 40, 200}}, {1, Color32{30, 14, 60, 200}}}));
    drawCube(p, Vector2{380, 900} * kScale, 110 * kScale, cubeColours(S::kCubeBody), 0);
    drawSlicedCube(p, Vector2{700, 820} * kScale, 110 * kScale, cubeColours(S::kCubeBody), -25, 16 * kScale, 14 * kScale);
    drawBladeStreak(p, Vector2{420, 1000} * kScale, Vector2{1000, 700} * kScale, 14 * kScale, S::kAccent);
    const float gx = (1080 - S::kGaugeSize.x) * 0.5f - 60, gy = 90;
    // Track, fill and frame are stacked in this order, so the frame covers the edges of the fill.
    s.image(gaugeTrack(), gx, gy, S::kGaugeSize.x, S::kGaugeSize.y);
    // The fill is 78 % of the width between the insets: 780 if that is 1000. It starts at the left
    // inset, so a lower value would shorten it from the right.
    const float fillW = (S::kGaugeSize.x - 2 * S::kGaugeInset) * 0.78f;
    s.image(gaugeFill(), gx + S::kGaugeInset, gy + S::kGaugeInset, fillW, S::kGaugeSize.y - 2 * S::kGaugeInset, Color32{0, 255, 0, 255});
    s.image(gaugeFrame(), gx, gy, S::kGaugeSize.x, S::kGaugeSize.y);
    s.image(iconButton(ButtonIcon::Pause), 1080 - S::kScreenMargin - S::kIconButtonSize + 20, 40, S::kIconButtonSize, S::kIconButtonSize);
    s.text("1350", gx, 220, S::kRecordFontSize, S::kTextPrimary, TextAlign::Left);
    s.text("12 COMBO", gx + 300, 220, S::kRecordLabelFontSize, S::kTextSecondary, TextAlign::Left);
    if (paused) {
        // The shade dims everything drawn so far, the gauge and score included. The panel and its
        // buttons come after it and keep their full brightness.
        p.fillAll(withAlpha(S::kShade, 0.7f));
        const float px = (1080 - S::kPanelSize.x) * 0.5f, py = 400;
        s.image(panelBackground(), px, py, S::kPanelSize.x, S::kPanelSize.y);
        s.text("PAUSED", 540, py + 100, S::kHeadingFontSize, S::kTextPrimary);
        s.button(ButtonStyle::Primary, "RESUME", 220, py + 300, S::kButtonSize.x, S::kButtonSize.y);
        s.button(ButtonStyle::Secondary, "TUTORIAL", 220, py + 540, S::kButtonSize.x, S::kButtonSize.y);
        s.button(ButtonStyle::Secondary, "EXIT", 220, py + 780, S::kButtonSize.x, S::kButtonSize.y);
    } else {
        s.image(judgementBanner(1), 40, 1200, S::kBannerSize.x, S::kBannerSize.y);
    }
    return s.picture();
}

Picture tutorial() {
    Screen s(kScale);
    Painter& p = s.painter();
    p.fillAll(Paint::linear({0, 0}, {0, 960}, {{0, Color32{10, 12, 40, 200}}, {1, Color32{30, 14, 60, 200}}}));
    drawCube(p, Vector2{540, 900} * kScale, 110 * kScale, cubeColours(S::kCubeBody), 0);
    s.image(promptPanel(), (1080 - S::kPromptSize.x) * 0.5f, 300, S::kPromptSize.x, S::kPromptSize.y);
    s.text("Swipe across the cubes!", 540, 412, S::kBodyFontSize + 12, S::kTextPrimary);
    s.image(swipeHint(), 640, 1050, 256, 256);
    // The width is shrunk to 0.7 in the position as well, so the button's right edge stays exactly
    // one margin from the screen's.
    s.button(ButtonStyle::Secondary, "SKIP", 1080 - S::kScreenMargin - S::kSmallButtonSize.x * 0.7f, 60,
             S::kSmallButtonSize.x * 0.7f, S::kSmallButtonSize.y * 0.7f);
    return s.picture();
}

}  // namespace

// The names become file names in artdump, and the order here is the order on screens.png: four to
// a row, so the pause screen opens the second row.
std::vector<std::pair<std::string, Picture>> mockScreens() {
    std::vector<std::pair<std::string, Picture>> out;
    out.emplace_back("mock_title", title());
    out.emplace_back("mock_stage_select", stageSelect());
    out.emplace_back("mock_level_select", levelSelect());
    out.emplace_back("mock_song", songOverlay(false));
    out.emplace_back("mock_pause", songOverlay(true));
    out.emplace_back("mock_result", result());
    out.emplace_back("mock_tutorial", tutorial());
    return out;
}
