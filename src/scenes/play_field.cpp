#include "scenes/play_field.h"

#include "judgement/miss_judge.h"
#include "judgement/ui_counter.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/particle_burst.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "slicing/blade_parking.h"
#include "slicing/cutter.h"
#include "slicing/mesh_cut.h"
#include "slicing/note_bodies.h"

namespace PlayField {
namespace {

std::shared_ptr<Mesh> sharedBox() {
    static const std::shared_ptr<Mesh> box = makeBoxMesh();
    return box;
}

// The cube's skin: its colour with a bright rim, and the cut faces (texture coordinate (0, 0), in the
// rim's corner) showing the rim's light colour, so the inside of a cut reads at a glance.
std::shared_ptr<const Picture> cubeSkin() {
    static const std::shared_ptr<const Picture> skin = [] {
        auto p = std::make_shared<Picture>(32, 32, Color32{255, 255, 255, 255});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
                const std::uint8_t shade = edge < 2 ? 255 : static_cast<std::uint8_t>(200 - 2 * std::min(edge, 16));
                p->setPixel(x, y, Color32{shade, shade, shade, 255});
            }
        return p;
    }();
    return skin;
}

Material lit(Color32 colour, std::shared_ptr<const Picture> texture = nullptr) {
    Material m;
    m.color = colour;
    m.texture = std::move(texture);
    m.lit = true;
    return m;
}

Material glow(Color32 colour) {
    Material m;
    m.color = colour;
    m.lit = false;
    m.blend = Blend::Blended;
    return m;
}

void buildCube(Object& root, Color32 colour) {
    root.setTag("Cube");
    root.transform().setLocalScale(Vector3(kCubeSize));
    root.add<MeshHolder>().setMesh(sharedBox());
    root.add<Renderer>().setMaterial(lit(colour, cubeSkin()));
    Body& body = root.add<Body>();
    body.setMass(2);   // the drive settles at once with mass 2 at 0.02 s steps (mass 1 would ring)
    body.setUseGravity(false);
    body.setDrag(0);
    root.add<BoxCollider>();
    root.add<MeshCut>();
    root.add<CubeController>();
    ColorChange& warn = root.add<ColorChange>();
    warn.yellow = lit(Color32{255, 214, 64, 255}, cubeSkin());
    warn.red = lit(Color32{255, 84, 96, 255}, cubeSkin());
    root.add<Effect>().particle = cutBurst();
}

}  // namespace

const Prefab& musicCube() {
    static const Prefab p("MusicCube", [](Object& root) { buildCube(root, Color32{70, 190, 255, 255}); });
    return p;
}

const Prefab& tutorialCube() {
    static const Prefab p("MusicCube", [](Object& root) { buildCube(root, Color32{120, 230, 160, 255}); });
    return p;
}

const Prefab& flame() {
    static const Prefab p("Flame", [](Object& root) {
        root.transform().setLocalScale(Vector3(kCubeSize * 1.15f, kCubeSize * 1.15f, 0.004f));
        root.add<MeshHolder>().setMesh(sharedBox());
        root.add<Renderer>().setMaterial(glow(Color32{255, 150, 60, 110}));
        root.add<FlameController>();
    });
    return p;
}

const Prefab& cutBurst() {
    static const Prefab p("CutBurst", [](Object& root) {
        ParticleBurst& burst = root.add<ParticleBurst>();
        burst.settings.count = 28;
        burst.settings.minSpeed = 0.6f;
        burst.settings.maxSpeed = 1.8f;
        burst.settings.minLifetime = 0.25f;
        burst.settings.maxLifetime = 0.55f;
        burst.settings.size = 0.025f;
        burst.settings.color = Color32{255, 245, 200, 255};
    });
    return p;
}

Blade buildPlayField(Scene& scene, Object* scoreCounter, Object* comboText) {
    Object& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(Vector3(0, kGridCentreY, kCameraZ));
    Camera& cam = camera.add<Camera>();
    cam.setNearClip(kCameraNearClip);
    cam.setFieldOfView(kCameraFieldOfView);
    cam.setBackdrop(Color32{14, 16, 34, 255});

    Object& light = scene.createObject("Light");
    light.transform().setRotation(eulerDegrees(35, -30, 0));
    light.add<Light>();

    // The blade: parked until the first swipe places it.
    Object& root = scene.createObject("Blade");
    root.transform().setPosition(BladeParking::kParking);
    root.transform().setLocalScale(Vector3(1, 0.05f, 0.05f));
    root.add<MeshHolder>().setMesh(sharedBox());
    root.add<Renderer>().setMaterial(glow(Color32{200, 240, 255, 230}));
    Object& touch = scene.createObject("Beam", &root);
    touch.setTag("Beam");
    touch.transform().setLocalRotation(eulerDegrees(0, 0, 90));
    // In the child's turned frame: x across the swipe (0.05 after the root's scale), y along it (the
    // swipe's length), z the reach before and behind the plane.
    touch.add<BoxCollider>(Vector3(1, 1, 2 * kBladeReach / 0.05f)).setTrigger(true);
    touch.add<Cutter>();
    touch.add<Delete1>().Cylinder = root.ref();
    touch.add<AudioSource>(AudioClip::load("sfx/cut.wav"), 0.8f);
    UICounter& hits = touch.add<UICounter>();
    if (scoreCounter) hits.ScoreCount = scoreCounter->ref();

    Object& wall = scene.createObject("Wall");
    wall.transform().setPosition(Vector3(0, kGridCentreY, (kWallFrontZ + kWallBackZ) / 2));
    wall.add<BoxCollider>(Vector3(4, 4, kWallFrontZ - kWallBackZ)).setTrigger(true);
    wall.add<AudioSource>(AudioClip::load("sfx/miss.wav"), 0.7f);
    MissJudge& misses = wall.add<MissJudge>();
    if (comboText) misses.ComboText = comboText->ref();
    return Blade{root, touch};
}

}  // namespace PlayField
