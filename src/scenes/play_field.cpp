#include "scenes/play_field.h"

#include <algorithm>
#include <cmath>

#include "judgement/fade_out.h"
#include "judgement/miss_judge.h"
#include "judgement/miss_mark.h"
#include "judgement/ui_counter.h"
#include "menus/settings.h"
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
#include "scenes/art/ui_style.h"
#include "slicing/blade_parking.h"
#include "slicing/blade_trail.h"
#include "slicing/line_rend1.h"
#include "slicing/ring_pulse.h"
#include "slicing/cutter.h"
#include "slicing/mesh_cut.h"
#include "slicing/note_bodies.h"
#include "songs/song_table.h"

namespace PlayField {
namespace {

std::shared_ptr<Mesh> sharedBox() {
    static const std::shared_ptr<Mesh> box = makeBoxMesh();
    return box;
}

// The cube's skin carries its colours itself (the material is white): the body's colour with a lighter
// rim, and texel (0, 0) in the cut's cream. The cut faces have texture coordinate (0, 0), so the inside
// of a cut reads at a glance against the body and the backdrop.
std::shared_ptr<const Picture> cubeSkin(Color32 body) {
    constexpr int kSize = 32;
    auto p = std::make_shared<Picture>(kSize, kSize, body);
    auto mix = [](Color32 a, Color32 b, float t) {
        auto ch = [t](std::uint8_t x, std::uint8_t y) {
            return static_cast<std::uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
        };
        return Color32{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), 255};
    };
    const Color32 white{255, 255, 255, 255}, shade{20, 10, 40, 255};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int edge = std::min(std::min(x, kSize - 1 - x), std::min(y, kSize - 1 - y));
            Color32 c = edge < 2 ? mix(body, white, 0.55f) : mix(body, shade, 0.25f * static_cast<float>(edge) / 16);
            p->setPixel(x, y, c);
        }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) p->setPixel(x, y, UiStyle::kCubeCut);
    return p;
}

std::shared_ptr<const Picture> skinOf(int which) {
    static const std::shared_ptr<const Picture> skins[] = {
        cubeSkin(UiStyle::kCubeBody), cubeSkin(UiStyle::kGold), cubeSkin(UiStyle::kFailRed),
        cubeSkin(UiStyle::kClearGreen)};
    return skins[which];
}

// The flame: a glowing square ring that marks a cube's cell on the blade plane.
std::shared_ptr<const Picture> flameRing() {
    static const std::shared_ptr<const Picture> ring = [] {
        constexpr int kSize = 64;
        auto p = std::make_shared<Picture>(kSize, kSize, Color32{255, 255, 255, 0});
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float e = static_cast<float>(std::min(std::min(x, kSize - 1 - x), std::min(y, kSize - 1 - y)));
                const float a = e < 5 ? 1.0f : std::max(0.0f, 0.55f - (e - 5) * 0.04f);
                p->setPixel(x, y, Color32{255, 255, 255, static_cast<std::uint8_t>(255 * a)});
            }
        return p;
    }();
    return ring;
}

// The flame's mesh: the ring picture's face without its clear middle. The hole stops half a texel short
// of the clear texels' edge, so a filtered sample anywhere in it would only have met clear texels: what is
// left out would have left every pixel as it was.
std::shared_ptr<Mesh> flameMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        const Picture& ring = *flameRing();
        const int size = ring.width();
        const int middle = size / 2;
        int from = middle, to = middle - 1;   // the clear texels from..to on the middle row and column
        auto clearSquare = [&](int lo, int hi) {
            for (int y = lo; y <= hi; ++y)
                for (int x = lo; x <= hi; ++x)
                    if (ring.pixel(x, y).a != 0) return false;
            return true;
        };
        while (from > 0 && clearSquare(from - 1, to + 1)) --from, ++to;
        if (to < from + 1) return makeSquareRingMesh(0, 0);   // nothing clear enough: the whole face
        const auto texels = static_cast<float>(size);
        return makeSquareRingMesh(static_cast<float>(from + 1) / texels, static_cast<float>(to) / texels);
    }();
    return mesh;
}

// A soft round dot for the particles: full in the middle, fading to nothing at the rim.
std::shared_ptr<const Picture> softDot() {
    static const std::shared_ptr<const Picture> dot = [] {
        constexpr int kSize = 32;
        auto p = std::make_shared<Picture>(kSize, kSize, Color32{255, 255, 255, 0});
        const float c = (kSize - 1) / 2.0f;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float r = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (kSize / 2.0f);
                const float a = std::clamp(1 - r, 0.0f, 1.0f);
                p->setPixel(x, y, Color32{255, 255, 255, static_cast<std::uint8_t>(255 * a * a)});
            }
        return p;
    }();
    return dot;
}

Material lit(Color32 colour, std::shared_ptr<const Picture> texture = nullptr) {
    Material m;
    m.color = colour;
    m.texture = std::move(texture);
    m.lit = true;
    return m;
}

Material glow(Color32 colour, std::shared_ptr<const Picture> texture = nullptr) {
    Material m;
    m.color = colour;
    m.texture = std::move(texture);
    m.lit = false;
    m.blend = Blend::Blended;
    return m;
}

void buildCube(Object& root, int skin) {
    root.setTag("Cube");
    root.transform().setLocalScale(Vector3(kCubeSize));
    root.add<MeshHolder>().setMesh(sharedBox());
    root.add<Renderer>().setMaterial(lit(Color32{255, 255, 255, 255}, skinOf(skin)));
    Body& body = root.add<Body>();
    body.setMass(2);   // the drive settles at once with mass 2 at 0.02 s steps (mass 1 would ring)
    body.setUseGravity(false);
    body.setDrag(0);
    // A slow tumble: the cubes come alive in flight, and the pieces keep it, which turns their cut faces
    // toward the player.
    body.setAngularVelocity(Vector3(0.7f, 1.1f, 0.4f));
    root.add<BoxCollider>();
    root.add<MeshCut>();
    root.add<CubeController>();
    ColorChange& warn = root.add<ColorChange>();
    // The cube warms as it nears the blade: gold from 1.5 s, red from 2.5 s (it arrives at 2.97 s).
    warn.yellow = lit(Color32{255, 255, 255, 255}, skinOf(1));
    warn.red = lit(Color32{255, 255, 255, 255}, skinOf(2));
    root.add<Effect>().particle = cutBurst();
}

}  // namespace

const Prefab& musicCube() {
    static const Prefab p("MusicCube", [](Object& root) { buildCube(root, 0); });
    return p;
}

const Prefab& tutorialCube() {
    static const Prefab p("MusicCube", [](Object& root) { buildCube(root, 3); });
    return p;
}

const Prefab& flame() {
    static const Prefab p("Flame", [](Object& root) {
        root.transform().setLocalScale(Vector3(kCubeSize * 1.1f, kCubeSize * 1.1f, 0.002f));
        root.add<MeshHolder>().setMesh(flameMesh());
        root.add<Renderer>().setMaterial(glow(Color32{UiStyle::kAccent.r, UiStyle::kAccent.g, UiStyle::kAccent.b, 200},
                                              flameRing()));
        root.add<FlameController>();
        // The ring lights up on its cube's accent, which the music sounds before the cube arrives.
        root.add<RingPulse>().accentSeconds = kCubeTravelSeconds - kAccentLeadSeconds;
    });
    return p;
}

const Prefab& missFlash() {
    static const Prefab p("MissFlash", [](Object& root) {
        root.transform().setLocalScale(Vector3(kCubeSize * 1.15f, kCubeSize * 1.15f, 0.002f));
        root.add<MeshHolder>().setMesh(flameMesh());
        root.add<Renderer>().setMaterial(
            glow(Color32{UiStyle::kFailRed.r, UiStyle::kFailRed.g, UiStyle::kFailRed.b, 240}, flameRing()));
        FadeOut& fade = root.add<FadeOut>();
        fade.seconds = 0.35f;
        fade.grow = 0.3f;
    });
    return p;
}

const Prefab& cutBurst() {
    static const Prefab p("CutBurst", [](Object& root) {
        ParticleBurst& burst = root.add<ParticleBurst>();
        burst.settings.count = reduceMotion() ? 8 : 28;   // the setting: fewer sparks
        burst.settings.minSpeed = 0.6f;
        burst.settings.maxSpeed = 1.8f;
        burst.settings.minLifetime = 0.25f;
        burst.settings.maxLifetime = 0.55f;
        burst.settings.size = 0.035f;
        burst.settings.color = Color32{255, 245, 200, 230};
        // Soft dots that spread over the blade plane: few fly toward the camera, which is only two units
        // in front of it, so none grows to fill the view.
        burst.settings.texture = softDot();
        burst.settings.spread = Vector3(1, 1, 0.2f);
    });
    return p;
}

FieldLayout fieldLayout(int screenWidth, int screenHeight) {
    FieldLayout layout;
    if (screenWidth <= screenHeight || screenHeight <= 0) return layout;
    // In design pixels of a canvas that follows the height (1920 high): half the screen's width, and
    // what a side column needs (the clear gauge and its margins).
    const float halfWidth = static_cast<float>(screenWidth) / static_cast<float>(screenHeight) * 960;
    constexpr float kColumn = 880 + 2 * 32;
    constexpr float kMostHeight = 0.8f, kLeastHeight = 0.6f;
    const float height = std::min(kMostHeight, (halfWidth - kColumn) / 960);
    if (height < kLeastHeight) return layout;   // no room for the columns: the portrait view
    // Above the banner strip (150 of 1920) with a margin, as high as it can go below the top.
    constexpr float kBottom = 0.11f;
    const float centre = kBottom + height / 2;
    const float distance = kBladeZ - kCameraZ;
    const float halfView = kFieldHalf / height;   // world units from the view's centre to its top edge
    layout.landscape = true;
    layout.fieldHeight = height;
    layout.fieldCentre = centre;
    layout.fieldOfView = 2 * std::atan(halfView / distance) * 180 / 3.14159265f;
    layout.cameraLift = -(centre - 0.5f) * 2 * halfView;
    return layout;
}

Blade buildPlayField(Scene& scene, Object* scoreCounter, Object* comboText, const FieldLayout& layout) {
    Object& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    // Portrait: a little above the grid's centre, so the field sits in the middle of the space between
    // the score at the top and the banner strip at the bottom.
    camera.transform().setPosition(Vector3(0, kGridCentreY + layout.cameraLift, kCameraZ));
    Camera& cam = camera.add<Camera>();
    cam.setNearClip(kCameraNearClip);
    cam.setFieldOfView(layout.fieldOfView);
    cam.setBackdrop(Color32{14, 16, 34, 255});

    Object& light = scene.createObject("Light");
    light.transform().setRotation(eulerDegrees(35, -30, 0));
    light.add<Light>();

    // Guide rails from the spawn depth to the blade plane at the corners of the play field, and its
    // frame on the blade plane: they give the flight its depth.
    const float half = kFieldHalf;
    const Material rail = glow(Color32{UiStyle::kAccent.r, UiStyle::kAccent.g, UiStyle::kAccent.b, 70});
    for (int corner = 0; corner < 4; ++corner) {
        const float x = corner % 2 ? half : -half, y = kGridCentreY + (corner / 2 ? half : -half);
        Object& r = scene.createObject("Rail");
        r.transform().setPosition(Vector3(x, y, 65));
        r.transform().setLocalScale(Vector3(0.012f, 0.012f, 20));
        r.add<MeshHolder>().setMesh(sharedBox());
        r.add<Renderer>().setMaterial(rail);
    }
    for (int side = 0; side < 4; ++side) {
        const bool horizontal = side < 2;
        const float offset = side % 2 ? half : -half;
        Object& f = scene.createObject("FieldFrame");
        f.transform().setPosition(horizontal ? Vector3(0, kGridCentreY + offset, kBladeZ)
                                             : Vector3(offset, kGridCentreY, kBladeZ));
        f.transform().setLocalScale(horizontal ? Vector3(2 * half, 0.008f, 0.008f) : Vector3(0.008f, 2 * half, 0.008f));
        f.add<MeshHolder>().setMesh(sharedBox());
        f.add<Renderer>().setMaterial(rail);
    }

    // The blade: parked until the first swipe places it.
    Object& root = scene.createObject("Blade");
    root.transform().setPosition(BladeParking::kParking);
    root.transform().setLocalScale(Vector3(1, 0.05f, 0.05f));
    root.add<MeshHolder>().setMesh(sharedBox());
    root.add<Renderer>().setMaterial(glow(Color32{220, 250, 255, 240}));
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
    return Blade{root, touch, wall};
}

void addPlayFeedback(Scene& scene, LineRend1& swipe, Object& wall, Object* breakText) {
    constexpr int kTrailSegments = 16;
    Object& holder = scene.createObject("BladeTrail");
    BladeTrail& trail = holder.add<BladeTrail>();
    trail.swipe = Ref<LineRend1>(&swipe);
    // A glow wider than the blade (0.05) and dimmer, so it reads around the blade and behind it.
    trail.look = glow(Color32{UiStyle::kAccent.r, UiStyle::kAccent.g, UiStyle::kAccent.b, 120});
    trail.thickness = 0.1f;
    trail.fadeSeconds = 0.18f;
    for (int i = 0; i < kTrailSegments; ++i) {
        Object& segment = scene.createObject("TrailSegment", &holder);
        segment.add<MeshHolder>().setMesh(sharedBox());
        segment.add<Renderer>().setMaterial(trail.look);
        trail.segments.push_back(segment.ref());
    }

    MissMark& mark = wall.add<MissMark>();
    mark.flash = missFlash();
    if (breakText) mark.BreakText = breakText->ref();
}

}  // namespace PlayField
