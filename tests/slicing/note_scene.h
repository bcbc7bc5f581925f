// note_scene.h: a small song-like scene for the note and blade components: a camera whose swipe
// mapping lands on the blade plane, the blade (a root one unit long along x with a child turned 90
// degrees about z that carries "Beam", the trigger, Cutter and Delete1), and a music-cube template.
#pragma once
#include "platform/input/input_module.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"
#include "slicing/blade_parking.h"
#include "slicing/cut_mesh_controller.h"
#include "slicing/cutter.h"
#include "slicing/line_rend1.h"
#include "slicing/mesh_cut.h"
#include "slicing/note_bodies.h"
#include "support/headless.h"

namespace note_test {

inline constexpr float kCubeSize = 0.3f;

inline Prefab musicCube() {
    return Prefab("MusicCube", [](Object& root) {
        root.setTag("Cube");
        root.transform().setLocalScale(Vector3(kCubeSize));
        root.add<MeshHolder>().setMesh(makeBoxMesh());
        Material m;
        m.color = Color32{40, 160, 255, 255};
        root.add<Renderer>().setMaterial(m);
        Body& body = root.add<Body>();
        body.setMass(2);
        body.setUseGravity(false);
        root.add<BoxCollider>();
        root.add<MeshCut>();
        root.add<CubeController>();
    });
}

struct Blade {
    Object* root;
    Object* touch;
};

// The camera sits at z = 53.5 with near clip 0.3, so LineRend1's depth of near + 1.2 is the plane z = 55.
inline Blade buildBladeScene(Scene& s) {
    Object& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition(Vector3(0, 0, 53.5f));
    cam.add<Camera>().setNearClip(0.3f);

    Object& root = s.createObject("Blade");
    root.transform().setPosition(BladeParking::kParking);
    Object& touch = s.createObject("BladeTouch", &root);
    touch.setTag("Beam");
    touch.transform().setLocalRotation(eulerDegrees(0, 0, 90));
    touch.add<BoxCollider>().setTrigger(true);
    touch.add<Cutter>();
    touch.add<Delete1>().Cylinder = root.ref();

    Object& canvas = s.createObject("Canvas");
    LineRend1& swipe = canvas.add<LineRend1>();
    swipe.Cylinder = root.ref();
    swipe.Col = touch.ref();
    return Blade{&root, &touch};
}

inline Pointer& pointerOf(Engine& e) { return e.module<InputModule>()->pointer(); }

// Screen pixels of a world point on the blade plane, through the scene's camera.
inline Vector2 screenOf(Vector3 world) {
    const Vector3 s = Camera::main()->worldToScreen(world);
    return Vector2(s.x, s.y);
}

}  // namespace note_test
