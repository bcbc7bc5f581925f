#include "scenes/autoplay.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_module.h"
#include "platform/input/replay_module.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "scenes/play_field.h"
#include "slicing/blade_parking.h"
#include "slicing/line_rend1.h"
#include "slicing/mesh_cut.h"

namespace {

// How far a cube may lie off a swipe line and still be cut by it.
constexpr float kLineTolerance = 0.06f;
// Cubes arriving this close together are one chord.
constexpr double kChordSeconds = 0.05;
// A swipe overshoots its first and last cube by this much.
constexpr float kOvershoot = 0.16f;

float distanceToLine(Vector2 p, Vector2 a, Vector2 dir) {
    const Vector2 d = p - a;
    return std::abs(d.x * dir.y - d.y * dir.x);
}

}  // namespace

void Autoplay::sceneBuilt(Engine&) {
    steps_.clear();
    pressSent_ = false;
}

void Autoplay::frameEnd(Engine& engine) {
    InputModule* input = engine.module<InputModule>();
    if (!input) return;
    // A replay being watched plays its own recorded swipes; this player steps aside until it is over.
    if (const ReplayModule* replays = engine.module<ReplayModule>(); replays && replays->playing()) {
        steps_.clear();
        pressSent_ = false;
        return;
    }
    Pointer& p = input->pointer();
    Object* canvas = engine.scene().find("Canvas");
    const LineRend1* swipe = canvas ? canvas->get<LineRend1>() : nullptr;
    if (swipe && (!swipe->enabled() || engine.timeScale() == 0)) {
        // Paused: a swipe under way is over (the pause ended it). Lift the finger if it is down, so
        // that the pause's own buttons take their clicks, and plan afresh once play goes on.
        if (pressSent_ && !steps_.empty()) p.queueRelease(steps_.back().pixel);
        steps_.clear();
        pressSent_ = false;
        return;
    }
    if (steps_.empty()) plan(engine);
    // Queue what the next frame's input step applies.
    const std::uint64_t next = engine.totalFrames() + 1;
    while (!steps_.empty() && steps_.front().frame <= next) {
        const Step s = steps_.front();
        steps_.erase(steps_.begin());   // at most three: no shifting to speak of
        switch (s.kind) {
            case Step::Press: p.queuePress(s.pixel); pressSent_ = true; break;
            case Step::Move: p.queueMove(s.pixel); break;
            case Step::Release: p.queueRelease(s.pixel); pressSent_ = false; break;
        }
    }
}

bool Autoplay::bladeWaiting(const Object& blade) const {
    const Transform& t = blade.transform();
    const Vector3 centre = t.position();
    const Vector3 along3 = t.right();
    const Vector2 along = glm::length(Vector2(along3.x, along3.y)) > 1e-6f ? glm::normalize(Vector2(along3.x, along3.y))
                                                                           : Vector2(1, 0);
    const float half = std::abs(t.localScale().x) / 2;
    // The autoplay's own swipes run through their cubes' centres (within the line tolerance); its
    // ends overshoot by more than this, so a swipe cut off at its press point lies across nothing.
    const float reach = kLineTolerance + 0.02f;
    for (const Target& target : targets_) {
        const Vector2 d = target.at - Vector2(centre.x, centre.y);
        const float s = std::clamp(glm::dot(d, along), -half, half);
        if (glm::length(d - along * s) < reach) return true;
    }
    return false;
}

void Autoplay::plan(Engine& engine) {
    Scene& scene = engine.scene();
    Object* canvas = scene.find("Canvas");
    LineRend1* swipe = canvas ? canvas->get<LineRend1>() : nullptr;
    const Camera* camera = Camera::main();
    if (!swipe || !swipe->enabled() || !camera || engine.timeScale() == 0) return;
    Object* blade = swipe->Cylinder.get();
    if (!blade) return;

    std::vector<Target>& targets = targets_;
    targets.clear();
    const float entryZ = PlayField::kBladeZ + PlayField::kCubeSize / 2 + PlayField::kBladeReach;
    for (const auto& o : scene.objects()) {
        if (o->tag() != "Cube" || !o->active() || o->removalPending()) continue;
        const BoxCollider* collider = o->get<BoxCollider>();
        const MeshCut* cut = o->get<MeshCut>();
        if (!collider || !collider->enabled() || (cut && cut->produced())) continue;
        const Vector3 p = o->transform().position();
        if (p.z < PlayField::kBladeZ - PlayField::kBladeReach) continue;   // past the blade
        const Body* body = o->get<Body>();
        const double speed = body && body->velocity().z < -0.5f ? -body->velocity().z : 5.05;
        targets.push_back(Target{Vector2(p.x, p.y), std::max(0.0, (p.z - entryZ) / speed)});
    }
    if (targets.empty()) return;
    // A blade already waiting in play across a cube is for cubes that have not arrived yet; one that
    // touches none (a swipe a pause cut short) waits for nothing and may be moved.
    if (blade->transform().position().x < BladeParking::kInPlayBelowX && bladeWaiting(*blade)) return;
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.arrival < b.arrival; });
    if (targets.front().arrival > kLeadSeconds) return;

    std::vector<Vector2>& chord = chord_;
    chord.clear();
    for (const Target& t : targets)
        if (t.arrival - targets.front().arrival < kChordSeconds) chord.push_back(t.at);

    // The line through the most cubes of the chord (any two cubes make one).
    Vector2 from = chord[0], dir(1, 0);
    std::size_t best = 1;
    for (std::size_t i = 0; i < chord.size(); ++i)
        for (std::size_t j = i + 1; j < chord.size(); ++j) {
            const Vector2 d = chord[j] - chord[i];
            if (glm::length(d) < 1e-4f) continue;
            const Vector2 u = glm::normalize(d);
            std::size_t on = 0;
            for (const Vector2& c : chord)
                if (distanceToLine(c, chord[i], u) < kLineTolerance) ++on;
            if (on > best) {
                best = on;
                from = chord[i];
                dir = u;
            }
        }
    // The swipe's ends: the extreme cubes on the line, overshot.
    float lo = 0, hi = 0;
    for (const Vector2& c : chord)
        if (distanceToLine(c, from, dir) < kLineTolerance) {
            const float s = glm::dot(c - from, dir);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    const Vector2 a = from + dir * (lo - kOvershoot), b = from + dir * (hi + kOvershoot);
    auto pixel = [&](Vector2 w) {
        const Vector3 s = camera->worldToScreen(Vector3(w.x, w.y, PlayField::kBladeZ));
        return Vector2(s.x, s.y);
    };
    const std::uint64_t f = engine.totalFrames() + 1;
    steps_.push_back(Step{f, Step::Press, pixel(a)});
    steps_.push_back(Step{f + 1, Step::Move, pixel(b)});
    steps_.push_back(Step{f + 2, Step::Release, pixel(b)});
    ++swipes_;
}
