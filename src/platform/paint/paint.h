// paint.h: what fills a shape in the painter: one colour, or a linear or radial gradient through
// colour stops. Colours are mixed premultiplied, so a gradient into transparency keeps its hue.
#pragma once
#include <array>
#include <initializer_list>
#include <memory>

#include "platform/core/math.h"

namespace Art {

// A premultiplied colour, each channel 0 … 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba premultiplied(Color32 colour);
Color32 withAlpha(Color32 colour, float alpha);          // alpha 0 … 1 multiplies the colour's own
Color32 mix(Color32 a, Color32 b, float t);              // straight mix, t 0 … 1
Color32 lighten(Color32 colour, float amount);           // towards white by amount 0 … 1
Color32 darken(Color32 colour, float amount);            // towards black by amount 0 … 1

struct ColourStop {
    float at;        // 0 … 1 along the gradient
    Color32 colour;
};

class Paint {
public:
    Paint(Color32 colour);  // NOLINT: a colour is a paint
    // From `from` (t = 0) to `to` (t = 1); beyond the ends the end colours hold.
    static Paint linear(Vector2 from, Vector2 to, std::initializer_list<ColourStop> stops);
    // From the centre (t = 0) out to `radius` (t = 1).
    static Paint radial(Vector2 centre, float radius, std::initializer_list<ColourStop> stops);

    bool isSolid() const { return kind_ == Kind::Solid; }
    Rgba solid() const { return solid_; }
    Rgba at(float x, float y) const;   // in the painter's coordinates (pixel centres at +0.5)

private:
    enum class Kind { Solid, Linear, Radial };
    static constexpr int kRampSize = 512;
    using Ramp = std::array<Rgba, kRampSize>;
    static std::shared_ptr<const Ramp> makeRamp(std::initializer_list<ColourStop> stops);

    Kind kind_ = Kind::Solid;
    Rgba solid_;
    Vector2 origin_{0, 0};
    Vector2 axis_{0, 0};     // linear: direction / length²; radial: unused
    float radius_ = 1;
    std::shared_ptr<const Ramp> ramp_;   // shared: paints are copied freely
};

}  // namespace Art
