// camera.h: the perspective camera: where the view is, the screen <-> world point conversions the
// game uses, and the matrices the backend draws with.
//
// Conventions. The camera looks along its transform's forward (+z at identity) with +x to the right
// of the screen and +y up, like the world itself. Camera space keeps exactly that frame (x right,
// y up, z = distance in front along the view axis); the view matrix is the inverse of the camera's
// position and rotation (its scale is ignored). Because the camera looks down +z and not down GL's
// customary -z, the projection is the z-flipped GL perspective (glm::perspectiveLH_NO): clip w =
// camera z, NDC x right and y up, NDC depth -1 at the near clip and +1 at the far clip. Nothing is
// mirrored on screen. Under this projection a triangle (a, b, c) whose front faces the viewer by
// the mesh rule (Cross(b - a, c - a) toward the viewer) runs clockwise in window coordinates, so
// the GL backend sets glFrontFace(GL_CW) and culls GL_BACK.
//
// Screen points are in pixels with the origin at the bottom left and y up, the whole screen being
// engine.screenWidth() x engine.screenHeight(); the screen centre is (width / 2, height / 2).
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

class Camera final : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    static constexpr const char* kMainTag = "MainCamera";

    // The first active camera (switched on, on an active object) tagged "MainCamera", else the first
    // active camera, in scene order; nullptr when the running engine's scene has none.
    static Camera* main();

    float fieldOfView() const { return fieldOfView_; }        // vertical, in degrees
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClip() const { return nearClip_; }              // distance along the view axis
    void setNearClip(float distance) { nearClip_ = distance; }
    float farClip() const { return farClip_; }
    void setFarClip(float distance) { farClip_ = distance; }
    Color32 backdrop() const { return backdrop_; }            // what the screen is cleared to
    void setBackdrop(Color32 colour) { backdrop_ = colour; }

    int pixelWidth() const;                                   // the screen's size, at least 1
    int pixelHeight() const;
    float aspect() const;                                     // width / height of the screen

    // screenPx.z is the distance in front of the camera along its view axis; the result lies on
    // the viewing ray through the pixel at that distance. Negative z gives points behind.
    Vector3 screenToWorld(Vector3 screenPx) const;
    // Pixel x and y, and z = the distance along the view axis (negative behind the camera). A point
    // in the camera's own plane (z = 0) has no screen position: x and y are then not finite.
    Vector3 worldToScreen(Vector3 world) const;

    Matrix4 viewMatrix() const;         // world -> camera space (x right, y up, z forward)
    // Camera space -> GL clip space. The field of view is held within [0.01, 179] degrees, the near
    // clip to at least 0.001 and the far clip beyond it, so a bad setting cannot make it singular.
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
    // Pixels one world unit covers on the screen at distance 1 along the view axis (1 / z of it at z).
    float pixelsPerUnitAtUnitDepth() const;

private:
    float fieldOfView_ = 60;
    float nearClip_ = 0.3f;
    float farClip_ = 1000;
    Color32 backdrop_{24, 26, 38, 255};
};
