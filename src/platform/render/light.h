// light.h: the scene's directional light: a component whose object's forward is the direction the
// light travels, with its colour, strength and the ambient light that reaches every face.
// The backend shades a lit material as
//   colour x picture x (ambient + light colour x intensity x max(0, dot(N, -direction))),
// each channel clamped to 1, with N the surface normal in world space (normal matrix = inverse
// transpose of the model matrix's 3 x 3 part). Unlit materials ignore all of it.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

// What the backend needs of the light, whether a Light supplies it or the default does.
struct SceneLight {
    Vector3 direction{0.4f, -0.8f, 0.4472136f};   // unit: the way the light travels
    Color32 color{255, 250, 240, 255};
    float intensity = 0.75f;
    Color32 ambient{90, 92, 100, 255};
};

class Light : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    Color32 color() const { return color_; }
    void setColor(Color32 c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float i) { intensity_ = i; }
    Color32 ambient() const { return ambient_; }
    void setAmbient(Color32 c) { ambient_ = c; }
    Vector3 direction() const;   // the object's forward, unit length

    // The light of the running engine's scene: the first active Light in scene order, else a light
    // from above, a little from the left and from the camera's side, so that a box shows three
    // different shades from the default view even in a scene that sets no light.
    static SceneLight sceneLight();

private:
    Color32 color_ = SceneLight{}.color;
    float intensity_ = SceneLight{}.intensity;
    Color32 ambient_ = SceneLight{}.ambient;
};
