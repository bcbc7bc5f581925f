/*
 * Small builders for UI objects, layered on each other: uiRect creates the placed object, uiImage
 * and uiText add their component to it, and uiButton adds a Button to an image. Each returns the
 * new object by reference, so callers can fetch its components or put children under it.
 */
#include "scenes/ui_kit.h"

#include "menus/ui_sounds.h"
#include "platform/core/scene.h"
#include "platform/render/picture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"

Object& uiRect(Scene& scene, Object& parent, const std::string& name, const UiPlace& place) {
    Object& o = scene.createObject(name, &parent);
    RectLayout& r = o.add<RectLayout>();
    r.setAnchors(place.anchorMin, place.anchorMax);
    r.setOffsets(Vector2(0, 0), Vector2(0, 0));
    r.setSizeDelta(place.size);
    r.setAnchoredPosition(place.position);
    return o;
}

Object& uiImage(Scene& scene, Object& parent, const std::string& name, const UiPlace& place,
                std::shared_ptr<Picture> picture, Color32 tint) {
    Object& o = uiRect(scene, parent, name, place);
    Image& image = o.add<Image>(tint);
    image.setPicture(std::move(picture));
    return o;
}

Object& uiText(Scene& scene, Object& parent, const std::string& name, const UiPlace& place, const std::string& text,
               float fontSize, Color32 colour, TextAlignment alignment) {
    Object& o = uiRect(scene, parent, name, place);
    Text& t = o.add<Text>(text);
    t.setFontSize(fontSize);
    t.setColor(colour);
    t.setAlignment(alignment);
    return o;
}

Object& uiButton(Scene& scene, Object& parent, const std::string& name, const UiPlace& place,
                 std::shared_ptr<Picture> background, const std::string& label, float fontSize, Color32 labelColour) {
    Object& o = uiImage(scene, parent, name, place, std::move(background));
    // The click sound is added first; callers add their own handlers beside it.
    o.add<Button>().addHandler([] { UiSounds::play("sfx/button.wav"); });
    // The text child takes the button's name plus "Label", so "BackButton" gets "BackButtonLabel";
    // an empty label creates no child.
    if (!label.empty())
        uiText(scene, o, name + "Label", stretch(Vector2(0, 0), Vector2(1, 1)), label, fontSize, labelColour);
    return o;
}
