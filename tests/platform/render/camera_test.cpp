// The camera: screen <-> world conversions, the matrices the backend draws with, the main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "support/headless.h"

namespace {

// One camera placement for the table below. `what` is streamed into failure messages so a failing
// loop pass names its pose; `fieldOfView` is the full vertical angle in degrees.
struct Pose {
    const char* what;
    Vector3 position;
    Quaternion rotation;
    float fieldOfView;
};

// Tests loop over the whole table, but the axis-direction checks also pick entries 0 and 4 by
// index, so those two must stay the unrotated pose at the origin and the one facing back from z =
// 100.
const Pose kPoses[] = {
    {"at the origin", {0, 0, 0}, identityRotation(), 60},
    {"the song view", {0, 1.5f, 45}, identityRotation(), 60},
    {"turned 30 degrees about y", {2, -1, 5}, eulerDegrees(0, 30, 0), 60},
    {"tilted and rolled", {-3, 4, 10}, eulerDegrees(-20, 15, 40), 35},
    {"facing back", {0, 0, 100}, eulerDegrees(0, 180, 0), 90},
};

// A running engine with an empty scene and one camera, added after the start. The camera belongs
// to an object in the engine's scene, so the raw pointer is good only while `t` lives. The default
// screen is portrait, 1080 by 1920.
struct CameraScene {
    TestEngine t;
    Camera* camera = nullptr;
    explicit CameraScene(int width = 1080, int height = 1920) : t(60, width, height) {
        t.scene("S", [](Scene&) {});
        t.start("S");
        camera = &t.sceneObjects().createObject("Main Camera").add<Camera>();
    }
    // Sets placement and field of view only. Clip distances set beforehand carry over from one
    // pose to the next, which the matrix test needs.
    void pose(const Pose& p) {
        camera->transform().setPosition(p.position);
        camera->transform().setRotation(p.rotation);
        camera->setFieldOfView(p.fieldOfView);
    }
};

// The tolerance applies to each axis separately, not to the distance between the points.
void expectNear(Vector3 got, Vector3 want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

}  // namespace

TEST(Camera, ScreenToWorldAndWorldToScreenUndoEachOther) {
    // x and y are pixels, z is depth. On the 960x540 screen some of these points, such as y =
    // 1700, lie outside the picture; the conversions must still invert each other there.
    const Vector3 screenPoints[] = {{540, 960, 10}, {0, 0, 1.5f}, {1080, 1920, 9.1f}, {123.5f, 1700, 60}, {900, 20, 0.3f}};
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{960, 540}}) {
        CameraScene s(width, height);
        for (const Pose& p : kPoses) {
            s.pose(p);
            const std::string what = std::string(p.what) + " on " + std::to_string(width) + "x" + std::to_string(height);
            for (const Vector3& sp : screenPoints) {
                const Vector3 w = s.camera->screenToWorld(sp);
                // z is the distance in front along the view axis, not along the ray.
                EXPECT_NEAR(glm::dot(w - p.position, s.camera->transform().forward()), sp.z, 1e-4f * sp.z) << what;
                // Float positions near 100 carry about 1e-5 units of rounding, which a pixel at depth 0.3
                // magnifies to about 0.03 px: well under a pixel, so well under anything drawn.
                const Vector3 back = s.camera->worldToScreen(w);
                EXPECT_NEAR(back.x, sp.x, 0.05f) << what;
                EXPECT_NEAR(back.y, sp.y, 0.05f) << what;
                // The relative part shrinks with depth, so a small constant keeps room for
                // rounding close up: at depth 0.3 the allowance is 3e-5 + 1e-5.
                EXPECT_NEAR(back.z, sp.z, 1e-4f * sp.z + 1e-5f) << what;
            }
            for (const Vector3 offset : {Vector3(0.5f, -2, 12), Vector3(-7, 3, 30), Vector3(0.1f, 0.1f, 1)}) {
                // The offset is in the camera's own axes, so a positive z puts the point in front
                // in every pose.
                const Vector3 world = p.position + p.rotation * offset;
                expectNear(s.camera->screenToWorld(s.camera->worldToScreen(world)), world, 1e-4f * glm::length(offset), what);
            }
        }
    }
}

TEST(Camera, APointOnTheViewAxisIsAtTheScreenCentreAndTheFieldOfViewIsVertical) {
    CameraScene s(1080, 1920);
    for (const Pose& p : kPoses) {
        s.pose(p);
        const Vector3 ahead = p.position + s.camera->transform().forward() * 20.0f;
        expectNear(s.camera->worldToScreen(ahead), Vector3(540, 960, 20), 1e-3f, p.what);
        // The top edge of the screen at distance z lies z tan(fov / 2) above the axis.
        const float top = 20 * std::tan(glm::radians(p.fieldOfView) * 0.5f);
        // With a 90 degree field of view this is 20 * tan(45) = 20 units up; with 60 degrees about
        // 11.55. Moving along the up axis leaves the depth at 20.
        const Vector3 atTop = ahead + s.camera->transform().up() * top;
        expectNear(s.camera->worldToScreen(atTop), Vector3(540, 1920, 20), 2e-3f, p.what);
    }
    // +x is to the right and +y up for a camera at rest; turned to face back, +x is to the left.
    s.pose(kPoses[0]);
    // At 60 degrees, half the screen height spans about 5.77 units at depth 10, so one unit is
    // about 166 px and x lands near 706.
    EXPECT_GT(s.camera->worldToScreen({1, 0, 10}).x, 540);
    EXPECT_GT(s.camera->worldToScreen({0, 1, 10}).y, 960);
    s.pose(kPoses[4]);
    // The camera stands at z = 100 looking toward -z, so z = 90 is 10 units ahead; one unit is 96
    // px there and x lands near 444.
    EXPECT_LT(s.camera->worldToScreen({1, 0, 90}).x, 540);
}

TEST(Camera, TheMatricesProjectWhereWorldToScreenDoesWithGlDepth) {
    CameraScene s(1080, 1920);
    s.camera->setNearClip(0.5f);
    s.camera->setFarClip(200);
    // Does by hand what the GL pipeline does after the vertex stage: divide by w, then map -1..1
    // to pixels, with y = 0 at the bottom. z stays in normalised depth, unlike worldToScreen's z,
    // which is a distance.
    const auto toScreen = [&](Vector3 world) {
        const Vector4 clip = s.camera->viewProjectionMatrix() * Vector4(world, 1);
        const Vector3 ndc = Vector3(clip) / clip.w;
        return Vector3((ndc.x + 1) * 0.5f * 1080, (ndc.y + 1) * 0.5f * 1920, ndc.z);
    };
    for (const Pose& p : kPoses) {
        s.pose(p);
        const Matrix4 view = s.camera->viewMatrix();
        for (const Vector3 offset : {Vector3(0.5f, -2, 12), Vector3(-7, 3, 30), Vector3(1, 1, 0.5f)}) {
            const Vector3 world = p.position + p.rotation * offset;
            const Vector3 screen = s.camera->worldToScreen(world);
            const Vector3 projected = toScreen(world);
            EXPECT_NEAR(projected.x, screen.x, 0.05f) << p.what;
            EXPECT_NEAR(projected.y, screen.y, 0.05f) << p.what;
            // The view matrix keeps +z pointing ahead: an offset 12 units in front comes out as z
            // = +12, not the -12 of the usual GL eye space.
            expectNear(Vector3(view * Vector4(world, 1)), offset, 1e-4f, p.what);   // camera space = the pose's frame
        }
        const Vector3 axis = s.camera->transform().forward();
        // The near distance of 0.5 must map to depth -1 and the far distance of 200 to +1, GL's
        // clip range.
        EXPECT_NEAR(toScreen(p.position + axis * 0.5f).z, -1, 1e-4f) << p.what;
        EXPECT_NEAR(toScreen(p.position + axis * 200.0f).z, 1, 1e-4f) << p.what;
    }
}

TEST(Camera, AFrontFacingTriangleRunsClockwiseOnScreen) {
    // The GL backend relies on this to cull with glFrontFace(GL_CW).
    CameraScene s;
    s.camera->transform().setPosition({0, 0, -5});
    const auto box = makeBoxMesh();
    int front = 0;
    for (std::size_t t = 0; t < box->triangleCount(); ++t) {
        Vector3 c[3];
        for (int k = 0; k < 3; ++k) c[k] = box->vertices()[box->indices()[t * 3 + k]];
        // Any corner of the triangle would do, since all of them lie in its plane and give the dot
        // product the same sign.
        const Vector3 toViewer = s.camera->transform().position() - c[0];
        const bool facesViewer = glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), toViewer) > 0;
        Vector3 px[3];
        for (int k = 0; k < 3; ++k) px[k] = s.camera->worldToScreen(c[k]);
        // Twice the signed area. With y up, clockwise is negative: (0,0), (0,1), (1,0) gives 0 * 0
        // - 1 * 1 = -1.
        const float area = (px[1].x - px[0].x) * (px[2].y - px[0].y) - (px[1].y - px[0].y) * (px[2].x - px[0].x);
        EXPECT_EQ(facesViewer, area < 0) << "triangle " << t;
        front += facesViewer;
    }
    EXPECT_EQ(front, 2);   // only the -z face, seen straight on
}

TEST(Camera, TheMainCameraIsTheFirstActiveTaggedOneElseTheFirstActiveOne) {
    TestEngine t;
    t.scene("S", [](Scene&) {});
    t.start("S");
    Scene& scene = t.sceneObjects();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& plain = scene.createObject("Plain").add<Camera>();
    EXPECT_EQ(Camera::main(), &plain);
    Object& taggedObject = scene.createObject("Tagged");
    taggedObject.setTag("MainCamera");
    Camera& tagged = taggedObject.add<Camera>();
    // The tagged camera wins although the plain one was made first.
    EXPECT_EQ(Camera::main(), &tagged);
    taggedObject.setActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    taggedObject.setActive(true);
    // Switching off the component must rule the camera out just as deactivating its object did
    // above.
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(), &plain);
    plain.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Object& other = scene.createObject("maincamera");
    other.setTag("maincamera");   // tags are case-sensitive: just an active camera
    Camera& third = other.add<Camera>();
    EXPECT_EQ(Camera::main(), &third);
}

TEST(Camera, TakesItsAspectFromTheScreen) {
    CameraScene s(540, 960);
    EXPECT_FLOAT_EQ(s.camera->aspect(), 0.5625f);
    // The camera itself is not told of the change; it must pick up the new size by the next query.
    s.t.engine.setScreenSize(1920, 1080);   // the window turned or resized
    EXPECT_FLOAT_EQ(s.camera->aspect(), 1920.0f / 1080.0f);
    expectNear(s.camera->worldToScreen({0, 0, 3}), Vector3(960, 540, 3), 1e-3f, "centre");
    s.t.engine.setScreenSize(800, 0);   // a minimised window: still a usable projection
    // Dividing 800 by 0 would give no usable aspect. Element [0][0] scales x, which is where the
    // aspect enters a projection with a vertical field of view.
    EXPECT_TRUE(std::isfinite(s.camera->projectionMatrix()[0][0]));
}
