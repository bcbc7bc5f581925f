/*
 * Mixes straight 8-bit colours and evaluates fills as premultiplied float colours. A gradient is
 * prepared once: its stops are sorted and sampled into a fixed-size ramp, and its geometry is
 * reduced to an origin with an axis or a radius. Evaluating it then means turning a point into a
 * position t and blending two neighbouring ramp entries, while a solid paint returns its stored
 * colour directly.
 */
#include "platform/paint/paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Art {

Rgba premultiplied(Color32 c) {
    const float a = static_cast<float>(c.a) / 255.0f;
    return Rgba{static_cast<float>(c.r) / 255.0f * a, static_cast<float>(c.g) / 255.0f * a,
                static_cast<float>(c.b) / 255.0f * a, a};
}

static std::uint8_t toByte(float v) {
    // Clamped before the cast, which would wrap values above 255. Halves round up here, so 127.5
    // gives 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

Color32 withAlpha(Color32 c, float alpha) {
    c.a = toByte(static_cast<float>(c.a) * std::clamp(alpha, 0.0f, 1.0f));
    return c;
}

Color32 mix(Color32 a, Color32 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return toByte(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return Color32{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// The target colour carries c's own alpha, so mixing changes only the colour channels; darken does
// the same.
Color32 lighten(Color32 c, float amount) { return mix(c, Color32{255, 255, 255, c.a}, amount); }
Color32 darken(Color32 c, float amount) { return mix(c, Color32{0, 0, 0, c.a}, amount); }

Paint::Paint(Color32 colour) : solid_(premultiplied(colour)) {}

std::shared_ptr<const Paint::Ramp> Paint::makeRamp(std::initializer_list<ColourStop> list) {
    std::vector<ColourStop> stops(list);
    // Stable, so two stops at one position keep the order given and make a hard change: the first
    // colour ends there and the second starts there.
    std::stable_sort(stops.begin(), stops.end(), [](const ColourStop& a, const ColourStop& b) { return a.at < b.at; });
    auto ramp = std::make_shared<Ramp>();
    if (stops.empty()) return ramp;   // transparent throughout
    for (int i = 0; i < kRampSize; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kRampSize - 1);
        // hi becomes the first stop at or after t. Positions before the first stop or past the
        // last take that stop's colour, so the list need not reach 0 or 1.
        std::size_t hi = 0;
        while (hi < stops.size() && stops[hi].at < t) ++hi;
        Rgba out;
        if (hi == 0) {
            out = premultiplied(stops.front().colour);
        } else if (hi == stops.size()) {
            out = premultiplied(stops.back().colour);
        } else {
            const ColourStop& a = stops[hi - 1];
            const ColourStop& b = stops[hi];
            const float span = b.at - a.at;
            // For stops at 0.2 and 0.6, t = 0.3 gives f = 0.25.
            const float f = span > 0 ? (t - a.at) / span : 1.0f;
            const Rgba pa = premultiplied(a.colour), pb = premultiplied(b.colour);
            out = Rgba{pa.r + (pb.r - pa.r) * f, pa.g + (pb.g - pa.g) * f, pa.b + (pb.b - pa.b) * f,
                       pa.a + (pb.a - pa.a) * f};
        }
        (*ramp)[static_cast<std::size_t>(i)] = out;
    }
    return ramp;
}

Paint Paint::linear(Vector2 from, Vector2 to, std::initializer_list<ColourStop> stops) {
    Paint p(Color32{0, 0, 0, 0});
    p.kind_ = Kind::Linear;
    p.origin_ = from;
    const Vector2 d = to - from;
    const float len2 = d.x * d.x + d.y * d.y;
    // Dividing by the squared length makes the dot product in at() run from 0 to 1: for (0, 0) to
    // (10, 0) the axis is (0.1, 0), and x = 5 gives t = 0.5. Equal end points give a zero axis, so
    // the ramp's first entry fills everything.
    p.axis_ = len2 > 0 ? d / len2 : Vector2{0, 0};
    p.ramp_ = makeRamp(stops);
    return p;
}

Paint Paint::radial(Vector2 centre, float radius, std::initializer_list<ColourStop> stops) {
    Paint p(Color32{0, 0, 0, 0});
    p.kind_ = Kind::Radial;
    p.origin_ = centre;
    // Replacing a radius of 0 or less keeps the division in at() defined.
    p.radius_ = radius > 0 ? radius : 1;
    p.ramp_ = makeRamp(stops);
    return p;
}

Rgba Paint::at(float x, float y) const {
    float t = 0;
    switch (kind_) {
        case Kind::Solid: return solid_;
        case Kind::Linear: t = (x - origin_.x) * axis_.x + (y - origin_.y) * axis_.y; break;
        case Kind::Radial: {
            const float dx = x - origin_.x, dy = y - origin_.y;
            t = std::sqrt(dx * dx + dy * dy) / radius_;
            break;
        }
    }
    // t = 0.5 gives f = 255.5, halfway between entries 255 and 256.
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(kRampSize - 1);
    const int i = static_cast<int>(f);
    // The last entry has no right-hand neighbour to blend with.
    if (i >= kRampSize - 1) return (*ramp_)[kRampSize - 1];
    const float w = f - static_cast<float>(i);
    const Rgba& a = (*ramp_)[static_cast<std::size_t>(i)];
    const Rgba& b = (*ramp_)[static_cast<std::size_t>(i) + 1];
    return Rgba{a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w, a.a + (b.a - a.a) * w};
}

}  // namespace Art
