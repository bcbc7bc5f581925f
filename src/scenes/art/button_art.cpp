/*
 * Paints the button pictures: wide backgrounds in six styles, round icon buttons and the reward
 * button. They share one build: coloursOf picks a palette, raisedBody draws a face with a darker
 * side showing below it, and drawIcon or a label goes on top. The same picture is then shared
 * through the art cache, under a key made from the style or icon. Sizes are in pixels with y
 * growing downwards, and room is left around each face for the lip, the glow and the shadow.
 */
#include "scenes/art/button_art.h"

#include <cmath>
#include <string>

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/ui_style.h"

namespace Art {

namespace {

// What raisedBody needs to know of a style; the shape comes separately, so a palette fits both
// wide and round buttons.
struct BodyColours {
    Color32 top, bottom;   // the face's gradient
    Color32 lip;           // the side below the face
    Color32 rim;           // a line around the face
    float rimWidth;
};

BodyColours coloursOf(ButtonStyle style) {
    // Derives a whole palette from one colour: a lighter top, a slightly darker bottom, a much
    // darker lip and a faint white rim.
    auto solid = [](Color32 c) {
        return BodyColours{lighten(c, 0.18f), darken(c, 0.08f), darken(c, 0.45f), withAlpha(Color32{255, 255, 255, 255}, 0.35f), 2};
    };
    switch (style) {
        case ButtonStyle::Primary:
            return BodyColours{UiStyle::kAccentHot, UiStyle::kAccentWarm, Color32{150, 30, 80, 255},
                               withAlpha(Color32{255, 255, 255, 255}, 0.4f), 2};
        case ButtonStyle::Secondary:
            // Alpha 245 lets a little of the background through the face; the lip is opaque.
            return BodyColours{Color32{46, 54, 120, 245}, Color32{26, 30, 76, 245}, Color32{12, 14, 40, 255},
                               UiStyle::kAccent, 4};
        case ButtonStyle::Easy: return solid(UiStyle::kEasy);
        case ButtonStyle::Normal: return solid(UiStyle::kNormal);
        case ButtonStyle::Hard: return solid(UiStyle::kHard);
        case ButtonStyle::Gold:
            return BodyColours{Color32{255, 226, 120, 255}, Color32{255, 170, 40, 255}, Color32{170, 90, 10, 255},
                               withAlpha(Color32{255, 255, 255, 255}, 0.5f), 2};
    }
    return solid(UiStyle::kAccentHot);
}

// A raised body filling `face` (the lip hangs `lip` pixels below it), with a gloss on its upper half.
void raisedBody(Painter& p, const Shape& face, const Shape& side, DrawRect area, const BodyColours& k) {
    // Back to front: the shadow, the side, the face over it, the gloss and last the rim. The face
    // hides the side except for the strip that hangs below.
    p.shadow(side, {0, 6}, 10, Color32{0, 0, 16, 140});
    p.fill(side, k.lip);
    // The gradient leans to the right. On the reward button's 352 x 84 face the lower left corner
    // is about a third of the way to the bottom colour, while the right end has reached it.
    p.fill(face, Paint::linear({area.x, area.y}, {area.x + area.width * 0.35f, area.y + area.height * 1.6f},
                               {{0, k.top}, {1, k.bottom}}));
    // The clip keeps the gloss inside the face. Without the matching restore, the rim and any icon
    // or label drawn later would be clipped as well.
    p.save();
    p.clip(face);
    // The gloss fades out at half the face's height. On a face 84 high that is 42 below the top,
    // while the strip ends at 43.6, so its lower edge does not show.
    p.fill(Shape::roundedRect({area.x + 10, area.y + 5, area.width - 20, area.height * 0.46f}, area.height * 0.3f),
           Paint::linear({0, area.y}, {0, area.y + area.height * 0.5f},
                         {{0, Color32{255, 255, 255, 70}}, {1, Color32{255, 255, 255, 0}}}));
    p.restore();
    p.stroke(face, k.rimWidth, k.rim);
}

Picture makeBackground(ButtonStyle style) {
    const int w = static_cast<int>(UiStyle::kButtonSize.x), h = static_cast<int>(UiStyle::kButtonSize.y);
    Painter p(w, h);
    // Leaves 16 at either side, 14 above and 32 below. The lip takes 10 of those 32, and the
    // shadow drops 6 further before its blur.
    const DrawRect area{16, 14, static_cast<float>(w) - 32, static_cast<float>(h) - 46};
    const float radius = area.height * 0.42f;
    const Shape face = Shape::roundedRect(area, radius);
    // The same outline moved down by 10, so the lip follows the rounded corners.
    const Shape side = Shape::roundedRect({area.x, area.y + 10, area.width, area.height}, radius);
    const BodyColours k = coloursOf(style);
    // Drawn before the body, which covers the inner part and leaves a halo around the edge.
    if (style == ButtonStyle::Secondary) p.glow(face, 6, withAlpha(UiStyle::kAccent, 0.18f));
    raisedBody(p, face, side, area, k);
    return p.toPicture();
}

// Draws the icon around c with s as its overall size; the measures are fractions of s, so an icon
// scales as a whole. An s of 100 gives pause bars 30 wide and 100 high with a gap of 24.
void drawIcon(Painter& p, ButtonIcon icon, Vector2 c, float s, Color32 colour) {
    switch (icon) {
        case ButtonIcon::Pause:
            p.fill(Shape::roundedRect({c.x - s * 0.42f, c.y - s * 0.5f, s * 0.3f, s}, s * 0.08f), colour);
            p.fill(Shape::roundedRect({c.x + s * 0.12f, c.y - s * 0.5f, s * 0.3f, s}, s * 0.08f), colour);
            break;
        case ButtonIcon::Back:
            // The shaft and both barbs start at the same point on the left, which forms the
            // arrow's tip.
            p.fill(Shape::capsule(c + Vector2{-s * 0.45f, 0}, c + Vector2{s * 0.45f, 0}, s * 0.1f), colour);
            p.fill(Shape::capsule(c + Vector2{-s * 0.45f, 0}, c + Vector2{-s * 0.05f, -s * 0.4f}, s * 0.1f), colour);
            p.fill(Shape::capsule(c + Vector2{-s * 0.45f, 0}, c + Vector2{-s * 0.05f, s * 0.4f}, s * 0.1f), colour);
            break;
        case ButtonIcon::Play:
            // The triangle reaches further right than left (0.5 against 0.3), which puts its
            // centre of mass close to c rather than its bounding box.
            p.fill(Shape::polygon({c + Vector2{-s * 0.3f, -s * 0.48f}, c + Vector2{s * 0.5f, 0}, c + Vector2{-s * 0.3f, s * 0.48f}}), colour);
            break;
        case ButtonIcon::Retry: {
            // A clockwise arc with its gap at the top right, the arrowhead closing on the gap.
            const float r = s * 0.36f, from = -40, sweep = 285;
            // Angles grow clockwise because y points down. The arc runs from -40 to 245 degrees
            // and leaves a gap of 75 degrees.
            p.fill(Shape::arc(c, r, from, sweep, s * 0.095f), colour);
            const float end = (from + sweep) * 3.14159265f / 180.0f;
            // radial points from the centre to the arc's end; ahead is radial turned by a quarter,
            // the direction in which the arc was travelling.
            const Vector2 radial{std::cos(end), std::sin(end)}, ahead{-radial.y, radial.x};
            const Vector2 at = c + radial * r;
            // The tip lies 0.3 s ahead, inside the gap. The base is 0.48 s wide and set back 0.04
            // s, so it overlaps the arc and no seam shows.
            p.fill(Shape::polygon({at + ahead * (s * 0.3f), at + radial * (s * 0.24f) - ahead * (s * 0.04f),
                                   at - radial * (s * 0.24f) - ahead * (s * 0.04f)}), colour);
            break;
        }
        case ButtonIcon::Close:
            p.fill(Shape::capsule(c + Vector2{-s, -s} * 0.36f, c + Vector2{s, s} * 0.36f, s * 0.1f), colour);
            p.fill(Shape::capsule(c + Vector2{-s, s} * 0.36f, c + Vector2{s, -s} * 0.36f, s * 0.1f), colour);
            break;
    }
}

// Names must differ from icon to icon, since two icons with one key would share a picture.
const char* iconKey(ButtonIcon icon) {
    switch (icon) {
        case ButtonIcon::Pause: return "pause";
        case ButtonIcon::Back: return "back";
        case ButtonIcon::Play: return "play";
        case ButtonIcon::Retry: return "retry";
        case ButtonIcon::Close: return "close";
    }
    return "pause";
}

Picture makeIconButton(ButtonIcon icon) {
    const int size = UiStyle::kIconButtonPixels;
    Painter p(size, size);
    const float r = static_cast<float>(size) * 0.4f;
    // The centre is a little above the middle: for a size of 100 the face spans 6 to 86, which
    // leaves 14 below for the lip of 8 and the shadow.
    const Vector2 c{static_cast<float>(size) * 0.5f, static_cast<float>(size) * 0.46f};
    const Shape face = Shape::circle(c, r);
    const Shape side = Shape::circle(c + Vector2{0, 8}, r);
    const BodyColours k = coloursOf(ButtonStyle::Secondary);
    p.glow(face, 5, withAlpha(UiStyle::kAccent, 0.2f));
    // The area is the square around the circle; the gradient and the gloss are measured on it.
    raisedBody(p, face, side, {c.x - r, c.y - r, 2 * r, 2 * r}, k);
    drawIcon(p, icon, c + Vector2{0, 1}, r * 0.9f, UiStyle::kTextPrimary);
    return p.toPicture();
}

Picture makeRewardButton() {
    Painter p(368, 112);
    // 8 + 352 + 8 fills the width of 368. The lip ends at 98 of 112, and the rest is for the
    // shadow. A radius of 42 is half the height, so the ends are full half circles.
    const DrawRect area{8, 6, 352, 84};
    const Shape face = Shape::roundedRect(area, 42);
    const Shape side = Shape::roundedRect({area.x, area.y + 8, area.width, area.height}, 42);
    raisedBody(p, face, side, area, coloursOf(ButtonStyle::Gold));
    const Vector2 icon{area.x + 50, area.centre().y};
    p.fill(Shape::circle(icon, 27), UiStyle::kTextDark);
    // Moved 2 pixels to the right of the disc's centre.
    drawIcon(p, ButtonIcon::Play, icon + Vector2{2, 0}, 26, UiStyle::kGold);
    TextStyle label;
    label.size = 44;
    label.tracking = 2;
    // The label is centred between the icon's centre and the right end of the face: 8 + 50 + 151 =
    // 209.
    p.text("UNLOCK", {area.x + 50 + (area.width - 50) * 0.5f, area.centre().y}, label, UiStyle::kTextDark);
    return p.toPicture();
}

const char* styleKey(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary: return "primary";
        case ButtonStyle::Secondary: return "secondary";
        case ButtonStyle::Easy: return "easy";
        case ButtonStyle::Normal: return "normal";
        case ButtonStyle::Hard: return "hard";
        case ButtonStyle::Gold: return "gold";
    }
    return "primary";
}

}  // namespace

std::shared_ptr<Picture> buttonBackground(ButtonStyle style) {
    // The style is copied into the function, which may run after this call has returned.
    return cachedPicture(std::string("button/") + styleKey(style), [style] { return makeBackground(style); });
}

std::shared_ptr<Picture> iconButton(ButtonIcon icon) {
    return cachedPicture(std::string("icon_button/") + iconKey(icon), [icon] { return makeIconButton(icon); });
}

// Shares the "button/" prefix with the styles, so no style key may be "reward".
std::shared_ptr<Picture> rewardButton() { return cachedPicture("button/reward", makeRewardButton); }

}  // namespace Art
