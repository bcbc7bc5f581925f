/*
 * Builds outlines and answers two questions about them: how far a point lies from the edge in
 * pixels, negative inside, and which box holds the outline. The factory functions clamp sizes and
 * turn degrees into radians, then store the result in a few shared fields whose meaning depends on
 * kind_, so distance(), bounds() and translated() must agree with the factory on what those fields
 * hold. Polygons also carry prepared edges that have to stay in step with points_. The free
 * functions at the end make corner lists that can be handed to polygon().
 */
#include "platform/paint/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace Art {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

float length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Projects p onto the line and clamps the fraction h, so a point beyond an end is measured to that
// end: for a (0, 0), b (10, 0) and p (13, 4), h is 1.3 cut to 1 and the result is 9 + 16 = 25.
// When a and b coincide h is 0, which avoids the division and measures to a.
float segmentDistance2(Vector2 p, Vector2 a, Vector2 b) {
    const float pax = p.x - a.x, pay = p.y - a.y, bax = b.x - a.x, bay = b.y - a.y;
    const float len2 = bax * bax + bay * bay;
    const float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
    const float dx = pax - bax * h, dy = pay - bay * h;
    return dx * dx + dy * dy;
}

float segmentDistance(Vector2 p, Vector2 a, Vector2 b) { return std::sqrt(segmentDistance2(p, a, b)); }

}  // namespace

Shape Shape::roundedRect(DrawRect r, float radius) {
    Shape s;
    s.kind_ = Kind::RoundedRect;
    s.a_ = r.centre();
    s.b_ = {std::max(r.width, 0.0f) * 0.5f, std::max(r.height, 0.0f) * 0.5f};
    // Needs b_ set and non-negative first, since std::clamp requires an upper limit no lower than
    // 0. A 100 by 40 rectangle allows a radius of at most 20.
    s.radius_ = std::clamp(radius, 0.0f, std::min(s.b_.x, s.b_.y));
    return s;
}

Shape Shape::circle(Vector2 centre, float radius) {
    Shape s;
    s.kind_ = Kind::Circle;
    s.a_ = centre;
    s.radius_ = std::max(radius, 0.0f);
    return s;
}

Shape Shape::polygon(std::vector<Vector2> points) {
    Shape s;
    s.kind_ = Kind::Polygon;
    s.points_ = std::move(points);
    s.prepareEdges();
    return s;
}

// The modulo joins the last point back to the first. A repeated point gives an edge of no length,
// whose factor 0 makes distance() measure to the point itself.
void Shape::prepareEdges() {
    edges_.clear();
    const std::size_t n = points_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = points_[i], b = points_[(i + 1) % n];
        const Vector2 d = b - a;
        const float len2 = d.x * d.x + d.y * d.y;
        edges_.push_back(Edge{a, d, len2 > 0 ? 1.0f / len2 : 0.0f});
    }
}

Shape Shape::capsule(Vector2 a, Vector2 b, float radius) {
    Shape s;
    s.kind_ = Kind::Capsule;
    s.a_ = a;
    s.b_ = b;
    s.radius_ = std::max(radius, 0.0f);
    return s;
}

Shape Shape::arc(Vector2 centre, float radius, float fromDegrees, float sweepDegrees, float halfWidth) {
    Shape s;
    s.kind_ = Kind::Arc;
    s.a_ = centre;
    s.radius_ = std::max(radius, 0.0f);
    s.width_ = std::max(halfWidth, 0.0f);
    s.sweep_ = std::clamp(sweepDegrees, -360.0f, 360.0f) * kRadians;
    s.from_ = fromDegrees * kRadians;
    // From 90 with a sweep of -60 becomes from 30 with 60. distance() and bounds() both rely on
    // sweep_ not being negative, while from_ may lie outside one turn.
    if (s.sweep_ < 0) {   // the same arc walked the other way
        s.from_ += s.sweep_;
        s.sweep_ = -s.sweep_;
    }
    return s;
}

Shape Shape::halfPlane(Vector2 point, Vector2 normal) {
    Shape s;
    s.kind_ = Kind::HalfPlane;
    s.a_ = point;
    const float len = length(normal);
    // Unit length makes the dot product in distance() a count of pixels. A zero normal falls back
    // to pointing up the screen, which selects the part below the point.
    s.b_ = len > 0 ? normal / len : Vector2{0, -1};
    return s;
}

Shape Shape::stripes(Vector2 origin, float degrees, float period, float width) {
    Shape s;
    s.kind_ = Kind::Stripes;
    s.a_ = origin;
    s.b_ = Vector2{-std::sin(degrees * kRadians), std::cos(degrees * kRadians)};   // across the bands
    // distance() divides by the period, so it is kept at 1 or more. A width equal to the period
    // closes the gaps.
    s.from_ = std::max(period, 1.0f);
    s.width_ = std::clamp(width, 0.0f, s.from_) * 0.5f;
    return s;
}

Shape Shape::rays(Vector2 centre, int count, float halfWidthDegrees, float startDegrees) {
    Shape s;
    s.kind_ = Kind::Rays;
    s.a_ = centre;
    s.count_ = std::max(count, 1);
    s.from_ = startDegrees * kRadians;
    s.sweep_ = 2 * std::numbers::pi_v<float> / static_cast<float>(s.count_);
    // For rays width_ is an angle. With 12 rays the spacing is 30 degrees, so the half width stops
    // at 15, where neighbours touch.
    s.width_ = std::clamp(halfWidthDegrees * kRadians, 0.0f, s.sweep_ * 0.5f);
    return s;
}

float Shape::distance(Vector2 p) const {
    switch (kind_) {
        case Kind::RoundedRect: {
            // Folds the plane into one quadrant and measures from the centre of the corner's arc.
            // For a 100 by 40 rectangle with radius 10, a point 53 right of the centre has qx 13
            // and qy -10, giving 13 - 10 = 3 outside; the centre gives -10 - 10 = -20.
            const float qx = std::abs(p.x - a_.x) - b_.x + radius_;
            const float qy = std::abs(p.y - a_.y) - b_.y + radius_;
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius_;
        }
        case Kind::Circle: return length(p - a_) - radius_;
        case Kind::Capsule: return segmentDistance(p, a_, b_) - radius_;
        case Kind::HalfPlane: return (p.x - a_.x) * b_.x + (p.y - a_.y) * b_.y;
        case Kind::Stripes: {
            const float t = (p.x - a_.x) * b_.x + (p.y - a_.y) * b_.y;
            // Subtracting the nearest multiple of the period folds t onto one band. With period 20
            // and width 8, t = 27 becomes 7 and the distance is 7 - 4 = 3.
            return std::abs(t - from_ * std::round(t / from_)) - width_;
        }
        case Kind::Rays: {
            const Vector2 d = p - a_;
            const float len = length(d);
            const float t = std::atan2(d.y, d.x) - from_;
            // Rounding to a whole number of spacings also absorbs the jump atan2 makes at half a
            // turn. Beyond 90 degrees from a ray's side the nearest point is the centre, so the
            // clamp below then yields len.
            const float off = std::abs(t - sweep_ * std::round(t / sweep_));   // angle from the nearest ray
            // The distance to the ray's nearer side, measured square to that side.
            return len * std::sin(std::clamp(off - width_, -std::numbers::pi_v<float> * 0.5f, std::numbers::pi_v<float> * 0.5f));
        }
        case Kind::Arc: {
            const Vector2 d = p - a_;
            float angle = std::atan2(d.y, d.x) - from_;
            const float turn = 2 * std::numbers::pi_v<float>;
            angle = std::fmod(angle, turn);
            // fmod keeps the sign of its input, so negative angles are lifted into one turn. For
            // an arc from 350 degrees, a point at 10 gives -340, then 20 past the start.
            if (angle < 0) angle += turn;
            if (angle <= sweep_) return std::abs(length(d) - radius_) - width_;
            const Vector2 start = a_ + Vector2{std::cos(from_), std::sin(from_)} * radius_;
            const Vector2 end = a_ + Vector2{std::cos(from_ + sweep_), std::sin(from_ + sweep_)} * radius_;
            // Outside the sweep the nearest part is one of the two ends, which makes the caps
            // round.
            return std::min(length(p - start), length(p - end)) - width_;
        }
        case Kind::Polygon: {
            const std::size_t n = points_.size();
            // Fewer than three points enclose nothing, so every point counts as far outside.
            if (n < 3) return std::numeric_limits<float>::max();
            float best = std::numeric_limits<float>::max();
            bool inside = false;
            for (const Edge& e : edges_) {
                const float px = p.x - e.from.x, py = p.y - e.from.y;
                const float h = std::clamp((px * e.along.x + py * e.along.y) * e.inverseLength2, 0.0f, 1.0f);
                const float dx = px - e.along.x * h, dy = py - e.along.y * h;
                best = std::min(best, dx * dx + dy * dy);
                // Even-odd crossings of a ray to the right of p.
                const float ay = e.from.y, by = e.from.y + e.along.y;
                // The strict comparison on both ends counts a vertex level with p once and ignores
                // horizontal edges. Comparing with the sign of e.along.y replaces a division by
                // it, which would flip the inequality on edges that run upwards.
                if ((ay > p.y) != (by > p.y) && (px * e.along.y < e.along.x * py) == (e.along.y > 0))
                    inside = !inside;
            }
            return inside ? -std::sqrt(best) : std::sqrt(best);
        }
    }
    return std::numeric_limits<float>::max();
}

Bounds Shape::bounds() const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    switch (kind_) {
        case Kind::RoundedRect: return {a_.x - b_.x, a_.y - b_.y, a_.x + b_.x, a_.y + b_.y};
        case Kind::Circle: return {a_.x - radius_, a_.y - radius_, a_.x + radius_, a_.y + radius_};
        case Kind::Capsule:
            return {std::min(a_.x, b_.x) - radius_, std::min(a_.y, b_.y) - radius_,
                    std::max(a_.x, b_.x) + radius_, std::max(a_.y, b_.y) + radius_};
        case Kind::Arc: {
            // The ends and every quarter turn the arc passes, grown by its half width.
            Bounds b{inf, inf, -inf, -inf};
            auto take = [&](float angle) {
                const Vector2 q = a_ + Vector2{std::cos(angle), std::sin(angle)} * radius_;
                b = {std::min(b.minX, q.x), std::min(b.minY, q.y), std::max(b.maxX, q.x), std::max(b.maxY, q.y)};
            };
            take(from_);
            take(from_ + sweep_);
            const float quarter = std::numbers::pi_v<float> * 0.5f;
            // An arc can reach furthest between its ends. From 350 with a sweep of 20, the first
            // multiple of 90 is 360, which adds the rightmost point that neither end touches.
            for (float q = std::ceil(from_ / quarter) * quarter; q < from_ + sweep_; q += quarter) take(q);
            return {b.minX - width_, b.minY - width_, b.maxX + width_, b.maxY + width_};
        }
        // These have no finite box, so a caller has to limit the area itself.
        case Kind::HalfPlane:
        case Kind::Stripes:
        case Kind::Rays: return {-inf, -inf, inf, inf};
        case Kind::Polygon: {
            // With no points the box stays inverted, its minimum above its maximum.
            Bounds b{inf, inf, -inf, -inf};
            for (const Vector2& p : points_) {
                b.minX = std::min(b.minX, p.x);
                b.minY = std::min(b.minY, p.y);
                b.maxX = std::max(b.maxX, p.x);
                b.maxY = std::max(b.maxY, p.y);
            }
            return b;
        }
    }
    return {-inf, -inf, inf, inf};
}

Shape Shape::translated(Vector2 by) const {
    Shape s = *this;
    s.a_ += by;
    // Only a capsule keeps a position in b_; elsewhere it is a size or a direction and must not
    // move. Edge directions and lengths survive a shift, so the edges need just their starts
    // moved.
    if (kind_ == Kind::Capsule) s.b_ += by;
    for (Vector2& p : s.points_) p += by;
    for (Edge& e : s.edges_) e.from += by;
    return s;
}

std::vector<Vector2> rotatedRectPoints(Vector2 c, float width, float height, float degrees) {
    const float a = degrees * kRadians;
    const Vector2 u{std::cos(a) * width * 0.5f, std::sin(a) * width * 0.5f};
    const Vector2 v{-std::sin(a) * height * 0.5f, std::cos(a) * height * 0.5f};
    // The corners go round the outline in order; swapping two neighbours would make the sides
    // cross.
    return {c - u - v, c + u - v, c + u + v, c - u + v};
}

std::vector<Vector2> regularPolygonPoints(Vector2 c, float radius, int sides, float degrees) {
    std::vector<Vector2> out;
    for (int i = 0; i < sides; ++i) {
        const float a = (degrees + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * kRadians;
        out.push_back(c + Vector2{std::cos(a), std::sin(a)} * radius);
    }
    return out;
}

// Tips and valleys alternate every 180 / points degrees: five tips give ten corners 36 degrees
// apart. As y grows downwards, -90 degrees puts the first tip at the top.
std::vector<Vector2> starPoints(Vector2 c, float outer, float inner, int points, float degrees) {
    std::vector<Vector2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (degrees + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kRadians;
        out.push_back(c + Vector2{std::cos(a), std::sin(a)} * (i % 2 == 0 ? outer : inner));
    }
    return out;
}

}  // namespace Art
