/*
 * Lays segments from a fixed pool behind the swipe and fades them by age. Each frame first places
 * at most one new segment, then goes over the live ones to thin, dim or hide them. The pool works
 * as a ring, where pieces_[i] holds the birth time and state of segments[i].
 */
#include "slicing/blade_trail.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/render/renderer.h"
#include "slicing/line_rend1.h"
#include "slicing/swipe.h"

void BladeTrail::onCreate() {
    pieces_.assign(segments.size(), Piece{});
    for (const Ref<Object>& s : segments)
        if (Object* o = s.get()) o->setActive(false);
}

int BladeTrail::liveSegments() const {
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.live; }));
}

void BladeTrail::onFrame() {
    const double now = object().scene().engine().realTime();
    const Pointer& pointer = Pointer::primary();
    const LineRend1* follow = swipe.get();
    const bool swiping = follow && follow->enabled() && follow->object().active() && pointer.held();
    if (!swiping) {
        // Forgetting the last point keeps a new press from being joined to the end of the former
        // swipe.
        havePrevious_ = false;
    } else {
        const Vector3 point = Swipe::pointerPoint(follow->near);
        // A pointer at rest lays nothing, and an empty pool must stop here, before the index and
        // the modulo below.
        if (havePrevious_ && glm::distance(point, previous_) > 1e-4f && !pieces_.empty()) {
            Object* segment = segments[next_].get();
            if (segment) {
                const Swipe::BladePose pose = Swipe::bladeBetween(previous_, point, thickness);
                segment->transform().setPosition(pose.centre);
                segment->transform().setRotation(pose.rotation);
                segment->transform().setLocalScale(pose.scale);
                segment->setActive(true);
                pieces_[next_] = Piece{static_cast<float>(now), true};
            }
            next_ = (next_ + 1) % pieces_.size();
        }
        previous_ = point;
        havePrevious_ = true;
    }
    // Fade: alpha and thickness fall with age; a segment past its time is hidden until reused.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        if (!piece.live) continue;
        Object* segment = segments[i].get();
        // Halfway, at 0.09 of 0.18 seconds, left is 0.5: alpha halves and the thickness is 0.03 *
        // 0.675 = 0.02025.
        const float left = fadeSeconds > 0 ? 1 - static_cast<float>(now - piece.born) / fadeSeconds : 0;
        if (!segment || !(left > 0)) {
            piece.live = false;
            if (segment) segment->setActive(false);
            continue;
        }
        // Works on a copy, so look keeps its full alpha for the next segment.
        Material m = look;
        m.color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(look.color.a) * left));
        if (Renderer* r = segment->get<Renderer>()) r->setMaterial(m);
        Vector3 scale = segment->transform().localScale();
        const float across = thickness * (0.35f + 0.65f * left);
        segment->transform().setLocalScale(Vector3(scale.x, across, across));
    }
}
