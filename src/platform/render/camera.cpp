/*
 * Converts points between world and screen, builds the matrices for drawing and picks the scene's
 * main camera. Both point conversions use one scale, the pixels per world unit at depth 1, so each
 * undoes the other for points off the camera's own plane. Screen size is read from the engine at
 * each call and the field of view is held at each use, so nothing here is cached or goes stale.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace {

float heldFieldOfView(float degrees) {
    if (!(degrees >= 0.01f)) return 0.01f;   // NaN too
    return std::min(degrees, 179.0f);
}

bool activeCamera(const Component& c) { return c.enabled() && c.object().active(); }

}  // namespace

Camera* Camera::main() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    // Two passes without a list: the swipe asks for the main camera in every frame, and an idle
    // frame allocates nothing.
    Camera* firstActive = nullptr;
    for (const auto& object : engine->scene().objects()) {
        // An object waiting for removal is passed over even while it is still active.
        if (!object->active() || object->removalPending()) continue;
        for (const auto& c : object->components()) {
            auto* camera = kindCast<Camera>(c.get());
            if (!camera || !activeCamera(*camera)) continue;
            if (object->tag() == kMainTag) return camera;
            if (!firstActive) firstActive = camera;
        }
    }
    return firstActive;
}

// The floor of 1 keeps aspect() from dividing by zero.
int Camera::pixelWidth() const { return std::max(object().scene().engine().screenWidth(), 1); }
int Camera::pixelHeight() const { return std::max(object().scene().engine().screenHeight(), 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// At distance z along the view axis the screen's height covers 2 z tan(fov / 2) world units.
float Camera::pixelsPerUnitAtUnitDepth() const {
    // At 60 degrees and 1080 pixels of height this gives 1080 / (2 * 0.577), about 935 pixels per
    // unit, so about 468 at depth 2.
    const float tanHalf = std::tan(glm::radians(heldFieldOfView(fieldOfView_)) * 0.5f);
    return static_cast<float>(pixelHeight()) / (2 * tanHalf);
}

Vector3 Camera::screenToWorld(Vector3 screenPx) const {
    const float scale = pixelsPerUnitAtUnitDepth();
    const float z = screenPx.z;
    const Vector3 local((screenPx.x - static_cast<float>(pixelWidth()) * 0.5f) * z / scale,
                        (screenPx.y - static_cast<float>(pixelHeight()) * 0.5f) * z / scale, z);
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::worldToScreen(Vector3 world) const {
    // The conjugate is the inverse only while the rotation is a unit quaternion.
    const Vector3 local = glm::conjugate(transform().rotation()) * (world - transform().position());
    const float scale = pixelsPerUnitAtUnitDepth();
    return Vector3(static_cast<float>(pixelWidth()) * 0.5f + local.x * scale / local.z,
                   static_cast<float>(pixelHeight()) * 0.5f + local.y * scale / local.z, local.z);
}

Matrix4 Camera::viewMatrix() const {
    return glm::mat4_cast(glm::conjugate(transform().rotation())) * glm::translate(Matrix4(1.0f), -transform().position());
}

Matrix4 Camera::projectionMatrix() const {
    const float nearClip = std::isfinite(nearClip_) ? std::max(nearClip_, 0.001f) : 0.3f;
    // A far clip not clearly beyond the near one is replaced: near 0.3 with far 0.2 gives 300.
    const float farClip = std::isfinite(farClip_) && farClip_ > nearClip * 1.001f ? farClip_ : nearClip * 1000;
    return glm::perspectiveLH_NO(glm::radians(heldFieldOfView(fieldOfView_)), aspect(), nearClip, farClip);
}
