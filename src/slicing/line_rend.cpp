/*
 * Collects one point at the press and one at the release, then logs the swipe's angle and spawns a
 * blade posed between them. The point list carries the swipe across frames and is emptied after
 * each release. Each spawned blade gets a LineController, which removes it later.
 */
#include "slicing/line_rend.h"

#include <charconv>
#include <string>

#include "platform/core/scene.h"
#include "platform/input/pointer.h"
#include "platform/log/log.h"
#include "slicing/swipe.h"

namespace {

// The general format with up to 7 significant digits, as the swipe angle is logged.
std::string angleText(float angle) {
    char buf[32];
    // Seven digits with sign, point and exponent fit in 32 characters. to_chars writes no
    // terminator, so the string ends at r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, angle, std::chars_format::general, 7);
    return std::string(buf, r.ptr);
}

}  // namespace

void LineRend::onFrame() {
    const Pointer& p = Pointer::primary();
    if (p.pressed()) myPoint.push_back(Swipe::pointerPoint(kDepthOffset));
    if (!p.released()) return;
    myPoint.push_back(Swipe::pointerPoint(kDepthOffset));
    if (myPoint.size() < 2) {   // the press was not seen: no blade
        myPoint.clear();
        return;
    }
    first = myPoint[0];
    second = myPoint[1];
    Log::line(angleText(GetAngle(Vector2(first.x, first.y), Vector2(second.x, second.y))));
    const Swipe::BladePose pose = Swipe::bladeBetween(first, second, kThickness);
    // A spawn that yields no object is skipped, yet the points are still cleared below.
    if (Object* copy = spawnField(Cylinder, "Cylinder", pose.centre, pose.rotation).get()) {
        copy->transform().setLocalScale(pose.scale);
        copy->add<LineController>();
    }
    myPoint.clear();
}

void LineController::onFrame() {
    if (Pointer::primary().pressed()) object().scene().remove(object());
}
