// The GL renderer drawing a small scene offscreen, checked pixel by pixel: the lit cube and its
// shades, an unlit cube, UI images, text, hidden elements, canvas order, draws grouped by material,
// pictures filtered as their size on screen asks, and the mesh cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_scene_pass.h"
#include "platform/render/light.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/particle_burst.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "support/headless.h"
#include "support/offscreen_gl.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
constexpr Color32 kBackdrop{10, 12, 30, 255};
constexpr Color32 kCubeColour{220, 140, 60, 255};

Color32 pixelAt(const Picture& p, Vector2 screen) {
    return p.pixel(static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)));
}

int channelGap(Color32 a, Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int differingPixels(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

std::string describe(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// light.h's formula, worked out here on its own: colour x (ambient + light x intensity x facing).
Color32 litColour(Color32 colour, Vector3 worldNormal) {
    const SceneLight light{};
    const float facing = std::max(0.0f, glm::dot(glm::normalize(worldNormal), -glm::normalize(light.direction)));
    auto channel = [&](std::uint8_t c, std::uint8_t ambient, std::uint8_t lightColour) {
        const float v = static_cast<float>(c) / 255.0f *
                        (static_cast<float>(ambient) / 255.0f +
                         static_cast<float>(lightColour) / 255.0f * light.intensity * facing);
        return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255));
    };
    return {channel(colour.r, light.ambient.r, light.color.r), channel(colour.g, light.ambient.g, light.color.g),
            channel(colour.b, light.ambient.b, light.color.b), 255};
}

Object& uiRect(Scene& s, const std::string& name, Object& parent, Vector2 anchorMin, Vector2 anchorMax) {
    Object& o = s.createObject(name, &parent);
    o.add<RectLayout>().setAnchors(anchorMin, anchorMax);
    return o;
}

Object& cube(Scene& s, const std::string& name, Vector3 at, Quaternion rotation, const Material& material) {
    Object& o = s.createObject(name);
    o.transform().setPosition(at);
    o.transform().setRotation(rotation);
    o.add<MeshHolder>().setMesh(makeBoxMesh());
    o.add<Renderer>().setMaterial(material);
    return o;
}

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.open(kWidth, kHeight));
        std::string error;
        renderer = GlRenderer::install(te.engine, error);
        ASSERT_NE(renderer, nullptr) << error;
        renderer->setTarget(gl.target.framebuffer(), kWidth, kHeight);
    }
    void TearDown() override {
        if (renderer) renderer->releaseGl();
    }

    Picture drawn(const std::string& scene, const SceneBuilder& build, int frames = 1) {
        te.scene(scene, build);
        te.start(scene);
        te.frames(frames);
        return renderer->readPixels();
    }
    ScreenRect rectOf(const std::string& name) {
        Object* o = te.engine.scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? RectLayout::rectOf(*o).value_or(ScreenRect{}) : ScreenRect{};
    }

    OffscreenGl gl;   // first in, last out: the context outlives the engine's GL objects
    TestEngine te{60, kWidth, kHeight};
    GlRenderer* renderer = nullptr;
};

// Three faces of a turned cube face the camera; each shows the shade light.h gives for its normal.
TEST_F(GlRendererTest, LitCubeShowsItsColourAtTheCentreAndOneShadePerFace) {
    const Quaternion turn = eulerDegrees(30, 40, 0);
    const Picture p = drawn("Cube", [&](Scene& s) {
        Object& cam = s.createObject("Camera");
        cam.setTag(Camera::kMainTag);
        cam.add<Camera>().setBackdrop(kBackdrop);
        Material m;
        m.color = kCubeColour;
        cube(s, "Cube", {0, 0, 3}, turn, m);
    });
    ASSERT_EQ(p.width(), kWidth);

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int> shades;
    for (const Vector3& local : normals) {
        const Vector3 n = turn * local;
        const Vector3 centre = Vector3(0, 0, 3) + n * 0.5f;
        if (glm::dot(n, -centre) <= 0) continue;   // faces away from the camera at the origin
        const Color32 want = litColour(kCubeColour, n);
        const Color32 got = pixelAt(p, Vector2(camera->worldToScreen(centre)));
        EXPECT_LE(channelGap(got, want), 3) << "face with normal (" << n.x << ", " << n.y << ", " << n.z
                                             << "): got " << describe(got) << ", want " << describe(want);
        shades.push_back(got.r + got.g + got.b);
    }
    ASSERT_EQ(shades.size(), 3u) << "the turn should show three faces";
    const auto [darkest, lightest] = std::minmax_element(shades.begin(), shades.end());
    EXPECT_GT(*lightest - *darkest, 60) << "the faces should differ clearly in shade";

    // The centre of the screen is on the cube, in its hue (red over green over blue), not the backdrop.
    const Color32 centre = p.pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(channelGap(centre, kBackdrop), 40) << describe(centre);
    EXPECT_GT(centre.r, centre.g);
    EXPECT_GT(centre.g, centre.b);
    // And a corner is the backdrop.
    EXPECT_LE(channelGap(p.pixel(2, 2), kBackdrop), 1) << describe(p.pixel(2, 2));
}

TEST_F(GlRendererTest, UnlitAndBlendedSurfacesAndTheBackFacesThatAreCulled) {
    const Picture p = drawn("Surfaces", [&](Scene& s) {
        Object& cam = s.createObject("Camera");
        cam.add<Camera>().setBackdrop(kBackdrop);
        Material unlit;
        unlit.color = {30, 200, 90, 255};
        unlit.lit = false;
        cube(s, "Unlit", {-1, 1.2f, 5}, eulerDegrees(20, 30, 0), unlit);
        // Half-transparent white over the backdrop, drawn after the opaque cube behind it.
        Material glass;
        glass.color = {255, 255, 255, 128};
        glass.lit = false;
        glass.blend = Blend::Blended;
        cube(s, "Glass", {1, -1.2f, 4}, identityRotation(), glass);
        Material red;
        red.color = {255, 0, 0, 255};
        red.lit = false;
        cube(s, "BehindGlass", {1.6f, -1.8f, 6}, identityRotation(), red);
        // Seen from inside, a box shows nothing: every face turns its back.
        cube(s, "AroundTheCamera", {0, 0, 0}, identityRotation(), red);
    });
    Camera* camera = Camera::main();
    const Color32 unlit = pixelAt(p, Vector2(camera->worldToScreen({-1, 1.2f, 5})));
    EXPECT_LE(channelGap(unlit, {30, 200, 90, 255}), 1) << describe(unlit);

    // Where the glass is over the backdrop: half white, half backdrop.
    const Color32 overBackdrop = pixelAt(p, Vector2(camera->worldToScreen({0.56f, -0.735f, 3.5f})));
    const Color32 halfway{static_cast<std::uint8_t>((255 + kBackdrop.r) / 2), static_cast<std::uint8_t>((255 + kBackdrop.g) / 2),
                          static_cast<std::uint8_t>((255 + kBackdrop.b) / 2), 255};
    EXPECT_LE(channelGap(overBackdrop, halfway), 3) << describe(overBackdrop);
    // Where it is over the red cube: half white, half red.
    const Color32 overRed = pixelAt(p, Vector2(camera->worldToScreen({1.6f, -1.8f, 5.5f})));
    EXPECT_LE(channelGap(overRed, {255, 128, 128, 255}), 3) << describe(overRed);
    // The box around the camera is culled whole: the far corner shows the backdrop.
    EXPECT_LE(channelGap(p.pixel(kWidth - 3, kHeight - 3), kBackdrop), 1) << describe(p.pixel(kWidth - 3, kHeight - 3));
}

// The UI on top of the 3D view: text where the text is, a plain and a pictured image, a blended one,
// hidden ones that leave no mark, and canvases stacked by sort order rather than by creation.
TEST_F(GlRendererTest, UiTextImagesHiddenElementsAndCanvasOrder) {
    ASSERT_TRUE(renderer->hasFont()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    auto picture = std::make_shared<Picture>(2, 2);
    picture->setPixel(0, 0, {255, 0, 0, 255});      // bottom left
    picture->setPixel(1, 0, {0, 255, 0, 255});      // bottom right
    picture->setPixel(0, 1, {0, 0, 255, 255});      // top left
    picture->setPixel(1, 1, {255, 255, 255, 255});  // top right
    const Picture p = drawn("Ui", [&](Scene& s) {
        Object& cam = s.createObject("Camera");
        cam.add<Camera>().setBackdrop(kBackdrop);
        Material m;
        m.color = kCubeColour;
        cube(s, "Cube", {0, 0, 3}, identityRotation(), m);

        Object& top = s.createObject("TopCanvas");
        top.add<Canvas>().setSortOrder(5);
        uiRect(s, "Yellow", top, {0.4f, 0.02f}, {0.6f, 0.1f}).add<Image>(Color32{250, 230, 20, 255});

        Object& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        Object& score = uiRect(s, "Score", canvas, {0.1f, 0.8f}, {0.9f, 0.95f});
        Text& text = score.add<Text>("88");
        text.setFontSize(120);
        text.setColor({255, 255, 255, 255});
        uiRect(s, "Green", canvas, {0.05f, 0.05f}, {0.25f, 0.15f}).add<Image>(Color32{40, 220, 60, 255});
        uiRect(s, "Picture", canvas, {0.7f, 0.05f}, {0.95f, 0.2f}).add<Image>().setPicture(picture);
        uiRect(s, "Veil", canvas, {0.05f, 0.3f}, {0.25f, 0.4f}).add<Image>(Color32{255, 255, 255, 128});
        // Under the yellow one in the stack although made later.
        uiRect(s, "Cyan", canvas, {0.4f, 0.02f}, {0.6f, 0.1f}).add<Image>(Color32{20, 230, 230, 255});

        Object& hiddenObject = uiRect(s, "HiddenObject", canvas, {0.7f, 0.3f}, {0.95f, 0.4f});
        hiddenObject.add<Image>(Color32{255, 0, 255, 255});
        hiddenObject.setActive(false);
        uiRect(s, "SwitchedOff", canvas, {0.7f, 0.45f}, {0.95f, 0.55f}).add<Image>(Color32{255, 0, 255, 255}).setEnabled(false);
        Object& offCanvas = s.createObject("OffCanvas");
        offCanvas.add<Canvas>().setEnabled(false);
        uiRect(s, "OnOffCanvas", offCanvas, {0.05f, 0.45f}, {0.25f, 0.55f}).add<Image>(Color32{255, 0, 255, 255});
    });

    // Images: the plain colour exactly; the picture the right way up; the veil blended.
    EXPECT_LE(channelGap(pixelAt(p, rectOf("Green").center()), {40, 220, 60, 255}), 1);
    const ScreenRect pic = rectOf("Picture");
    const struct { float fx, fy; Color32 want; const char* where; } quadrants[] = {
        {0.25f, 0.25f, {255, 0, 0, 255}, "bottom left"}, {0.75f, 0.25f, {0, 255, 0, 255}, "bottom right"},
        {0.25f, 0.75f, {0, 0, 255, 255}, "top left"},    {0.75f, 0.75f, {255, 255, 255, 255}, "top right"},
    };
    for (const auto& q : quadrants) {
        const Color32 got = pixelAt(p, {pic.x + pic.width * q.fx, pic.y + pic.height * q.fy});
        EXPECT_LE(channelGap(got, q.want), 8) << q.where << ": " << describe(got);
    }
    const Color32 veil = pixelAt(p, rectOf("Veil").center());
    EXPECT_LE(channelGap(veil, {132, 133, 142, 255}), 3) << describe(veil);
    const Color32 stacked = pixelAt(p, rectOf("Yellow").center());
    EXPECT_LE(channelGap(stacked, {250, 230, 20, 255}), 1) << "the canvas with the higher sort order is on top: " << describe(stacked);

    // Hidden in three ways: nothing of the magenta shows.
    for (const char* name : {"SwitchedOff", "OnOffCanvas"}) {
        const Color32 got = pixelAt(p, rectOf(name).center());
        EXPECT_LE(channelGap(got, kBackdrop), 1) << name << ": " << describe(got);
    }
    {
        const Color32 got = pixelAt(p, {kWidth * 0.825f, kHeight * 0.35f});   // where HiddenObject would be
        EXPECT_LE(channelGap(got, kBackdrop), 1) << "HiddenObject: " << describe(got);
    }

    // Text: white pixels inside its rect, some fully covered (drawn at its own size, not blurred up),
    // centred as MiddleCenter asks, and nothing white outside the rect.
    const ScreenRect score = rectOf("Score");
    int white = 0, solid = 0, whiteOutside = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color32 c = p.pixel(x, y);
            if (c.r < 200 || c.g < 200 || c.b < 200) continue;
            if (!score.contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f})) {
                ++whiteOutside;
                continue;
            }
            ++white;
            if (c.r == 255 && c.g == 255 && c.b == 255) ++solid;
            minX = std::min(minX, static_cast<float>(x) + 0.5f);
            maxX = std::max(maxX, static_cast<float>(x) + 0.5f);
            minY = std::min(minY, static_cast<float>(y) + 0.5f);
            maxY = std::max(maxY, static_cast<float>(y) + 0.5f);
        }
    // The picture's white quarter is the only white outside the text.
    const ScreenRect whiteQuarter{pic.x + pic.width * 0.5f, pic.y + pic.height * 0.5f, pic.width * 0.5f, pic.height * 0.5f};
    EXPECT_LE(whiteOutside, static_cast<int>((whiteQuarter.width + 2) * (whiteQuarter.height + 2)));
    EXPECT_GT(white, 200) << "the text \"88\" at 40 px should cover a few hundred pixels";
    EXPECT_GT(solid, 50) << "strokes of a 40 px glyph are several pixels wide: some pixels are fully covered";
    EXPECT_NEAR((minX + maxX) / 2, score.center().x, 3.0f);
    EXPECT_NEAR((minY + maxY) / 2, score.center().y, 6.0f);
    // "88" at 120 design pixels x (360 / 1080) = 40 px: digits about 29 px tall, two of them 40 px wide.
    EXPECT_NEAR(maxY - minY, 29, 4);
    EXPECT_NEAR(maxX - minX, 46, 8);
}

// Opaque draws go grouped by program and picture, not in scene order: each object must still get its
// own colour, light and winding (a mirrored cube shows its front), and a blended surface at alpha 0
// is left out without hiding what is behind it.
TEST_F(GlRendererTest, GroupedDrawsKeepEachObjectsMaterial) {
    auto grey = std::make_shared<Picture>(1, 1, Color32{128, 128, 128, 255});
    struct Case {
        const char* name;
        Vector3 at;
        Color32 colour;
        bool lit;
        bool pictured;
        bool mirrored;
    };
    // Interleaved on purpose: scene order switches program or picture at every object.
    const Case cases[] = {
        {"LitRed", {-1.2f, 2.4f, 8}, {230, 40, 40, 255}, true, false, false},
        {"UnlitGreen", {1.2f, 2.4f, 8}, {40, 220, 60, 255}, false, false, false},
        {"LitGreyPictured", {-1.2f, 0, 8}, {255, 255, 255, 255}, true, true, false},
        {"UnlitBlue", {1.2f, 0, 8}, {40, 60, 230, 255}, false, false, false},
        {"LitRedMirrored", {-1.2f, -2.4f, 8}, {230, 40, 40, 255}, true, false, true},
        {"UnlitPictured", {1.2f, -2.4f, 8}, {255, 200, 200, 255}, false, true, false},
    };
    const Picture p = drawn("Grouped", [&](Scene& s) {
        s.createObject("Camera").add<Camera>().setBackdrop(kBackdrop);
        for (const Case& c : cases) {
            Material m;
            m.color = c.colour;
            m.lit = c.lit;
            if (c.pictured) m.texture = grey;
            Object& o = cube(s, c.name, c.at, identityRotation(), m);
            if (c.mirrored) o.transform().setLocalScale({-1, 1, 1});
        }
        Material clear;
        clear.color = {255, 255, 255, 0};
        clear.lit = false;
        clear.blend = Blend::Blended;
        cube(s, "Invisible", {1.2f, 2.4f, 6}, identityRotation(), clear);   // in front of UnlitGreen
    });
    Camera* camera = Camera::main();
    for (const Case& c : cases) {
        Color32 want = c.colour;
        if (c.pictured) want = {static_cast<std::uint8_t>(c.colour.r * 128 / 255), static_cast<std::uint8_t>(c.colour.g * 128 / 255),
                                static_cast<std::uint8_t>(c.colour.b * 128 / 255), 255};
        if (c.lit) want = litColour(want, {0, 0, -1});   // the face toward the camera
        // The face's centre, a little off the middle so that no edge of a mirrored cube is at it.
        const Color32 got = pixelAt(p, Vector2(camera->worldToScreen(c.at + Vector3(0.1f, 0.1f, -0.5f))));
        EXPECT_LE(channelGap(got, want), 3) << c.name << ": got " << describe(got) << ", want " << describe(want);
    }
    EXPECT_EQ(renderer->meshDrawCalls(), 6) << "the alpha-0 cube is not drawn";
    // Lit or unlit, with the grey or without a picture: four groups, so three program switches and
    // two picture binds, where scene order would switch program at every cube.
    EXPECT_LE(renderer->meshMaterialChanges(), 5);
}

// A picture drawn smaller than its size is mipmapped (an even grey from a fine checkerboard); one
// drawn larger shows the checkerboard filtered between its texels (from its full size alone), for UI
// images and particles alike.
TEST_F(GlRendererTest, PicturesAreMipmappedOnlyWhereShownSmallerThanTheirSize) {
    auto checker = std::make_shared<Picture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            checker->setPixel(x, y, {v, v, v, 255});
        }
    const Picture p = drawn("Filtering", [&](Scene& s) {
        Object& cam = s.createObject("Camera");
        cam.setTag(Camera::kMainTag);
        cam.add<Camera>().setBackdrop(kBackdrop);
        // Particles that stand still: a 0.2 square at 10 units is about 11 pixels, a 0.5 one at 2
        // units about 139.
        for (const auto& [name, at, size] : {std::tuple{"FarParticle", Vector3(-2, 4, 10), 0.2f},
                                             std::tuple{"NearParticle", Vector3(0.45f, -0.5f, 2), 0.5f}}) {
            Object& o = s.createObject(name);
            o.transform().setPosition(at);
            ParticleBurst& burst = o.add<ParticleBurst>();
            burst.settings.count = 1;
            burst.settings.minSpeed = burst.settings.maxSpeed = 0;
            burst.settings.minLifetime = burst.settings.maxLifetime = 1e6f;
            burst.settings.size = size;
            burst.settings.texture = checker;
        }
        Object& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        const auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
        uiRect(s, "Small", canvas, {20 / w, 20 / h}, {36 / w, 36 / h}).add<Image>().setPicture(checker);
        uiRect(s, "Large", canvas, {100 / w, 20 / h}, {228 / w, 148 / h}).add<Image>().setPicture(checker);
    });
    Camera* camera = Camera::main();
    struct Probe {
        const char* name;
        Vector2 centre;
        int half;        // pixels either side of the centre that are looked at
        bool smaller;    // shown smaller than the picture
    };
    const Probe probes[] = {
        {"Small", rectOf("Small").center(), 4, true},
        {"Large", rectOf("Large").center(), 20, false},
        {"FarParticle", Vector2(camera->worldToScreen({-2, 4, 10})), 2, true},
        {"NearParticle", Vector2(camera->worldToScreen({0.45f, -0.5f, 2})), 20, false},
    };
    for (const Probe& probe : probes) {
        int low = 255, high = 0, pure = 0, seen = 0;
        for (int dy = -probe.half; dy <= probe.half; ++dy)
            for (int dx = -probe.half; dx <= probe.half; ++dx) {
                const Color32 c = pixelAt(p, probe.centre + Vector2(dx, dy));
                low = std::min<int>(low, c.g);
                high = std::max<int>(high, c.g);
                pure += c.g == 0 || c.g == 255;
                ++seen;
            }
        if (probe.smaller) {
            EXPECT_GE(low, 100) << probe.name << ": an even grey, not the checkerboard aliased";
            EXPECT_LE(high, 156) << probe.name;
        } else {
            EXPECT_GE(high - low, 50) << probe.name << ": the checkerboard shows, not a mipmapped grey";
            EXPECT_LT(pure, seen / 2) << probe.name << ": filtered between texels, not the nearest texel";
        }
    }
}

TEST_F(GlRendererTest, MeshesAreUploadedOncePerVersionAndLetGoWhenNoLongerDrawn) {
    Material m;
    std::shared_ptr<Mesh> edited = makeBoxMesh();
    drawn("Cache", [&](Scene& s) {
        s.createObject("Camera").add<Camera>();
        cube(s, "A", {-1, 0, 5}, identityRotation(), m);
        Object& b = cube(s, "B", {1, 0, 5}, identityRotation(), m);
        b.get<MeshHolder>()->setMesh(edited);
    }, 3);
    EXPECT_EQ(renderer->meshUploads(), 2u);
    EXPECT_EQ(renderer->meshDrawCalls(), 2);

    edited->setVertices(std::vector<Vector3>(edited->vertices()));   // a new version, same shape
    te.frames(2);
    EXPECT_EQ(renderer->meshUploads(), 3u);

    te.engine.scene().remove(*te.engine.scene().find("A"));
    te.frames(1);
    EXPECT_EQ(renderer->cachedMeshes(), 2u) << "kept a while, in case it comes back";
    te.frames(static_cast<int>(GlRenderer::kKeepFrames) + 2);
    EXPECT_EQ(renderer->cachedMeshes(), 1u);
    EXPECT_EQ(renderer->meshUploads(), 3u);
}

// A software rasteriser is handed the frame's clear as soon as it is made, once a frame; a GPU's name
// gets no hand-over.
TEST_F(GlRendererTest, ASoftwareRasteriserIsHandedTheClearAtOnceOnceAFrame) {
    const struct {
        const char* name;
        bool software;
    } names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"Mali-G78", false},
        {"Adreno (TM) 640", false},
        {"WebKit WebGL", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& n : names)
        EXPECT_EQ(GlRenderer::namesSoftwareRasteriser(n.name), n.software) << (n.name ? n.name : "(null)");

    // The tests draw with Mesa's llvmpipe.
    ASSERT_TRUE(renderer->softwareRasteriser());
    const std::uint64_t before = renderer->clearHandOvers();
    drawn("HandOver", [](Scene& s) { s.createObject("Camera").add<Camera>(); }, 3);
    EXPECT_EQ(renderer->clearHandOvers() - before, 3u);
}

// A pictured mesh shown at full size or more everywhere is sampled from its full-size level alone, and
// gives exactly the pixels mipmapped sampling gives; one shown smaller anywhere keeps its mipmaps.
TEST_F(GlRendererTest, MeshesShownAtFullSizeSampleTheirFullSizeLevelAndLookTheSame) {
    auto gradient = std::make_shared<Picture>(32, 32);   // no two neighbouring texels alike
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            gradient->setPixel(x, y, {static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8),
                                      static_cast<std::uint8_t>((x * 5 + y * 3) % 256), 255});
    Material lit;
    lit.texture = gradient;
    Material glowing = lit;
    glowing.lit = false;
    glowing.blend = Blend::Blended;
    glowing.color = {255, 255, 255, 160};
    const Picture on = drawn("FullSize", [&](Scene& s) {
        s.createObject("Camera").add<Camera>().setBackdrop(kBackdrop);
        // A square facing the camera, near (~150 pixels for 32 texels); a cube near but turned, its
        // sides seen at a slant; one far (~12 pixels); a square seen almost edge on; and a ring facing the
        // camera, blended.
        Object& near = s.createObject("Near");
        near.transform().setPosition({-0.6f, 0.9f, 4});
        near.add<MeshHolder>().setMesh(makeSquareRingMesh(0, 0));
        near.add<Renderer>().setMaterial(lit);
        cube(s, "Turned", {0.9f, 0.9f, 4}, eulerDegrees(15, 25, 0), lit);
        cube(s, "Far", {1.5f, 2, 30}, eulerDegrees(10, 30, 0), lit);
        Object& edgeOn = s.createObject("EdgeOn");
        edgeOn.transform().setPosition({0.8f, -0.6f, 4});
        edgeOn.transform().setRotation(eulerDegrees(0, 80, 0));
        edgeOn.add<MeshHolder>().setMesh(makeSquareRingMesh(0, 0));
        edgeOn.add<Renderer>().setMaterial(lit);
        Object& ring = s.createObject("Ring");
        ring.transform().setPosition({-0.4f, -1.4f, 3});
        ring.add<MeshHolder>().setMesh(makeSquareRingMesh(0.3f, 0.7f));
        ring.add<Renderer>().setMaterial(glowing);
    });
    EXPECT_EQ(renderer->meshFullSizeDraws(), 2) << "the near square and the ring";
    renderer->setFullSizeSampling(false);
    te.frames(1);
    EXPECT_EQ(renderer->meshFullSizeDraws(), 0);
    const Picture off = renderer->readPixels();
    EXPECT_EQ(differingPixels(on, off), 0) << "pixels that full-size sampling changed";
}

// A UI image is drawn only where its picture has texels that are not clear within a sample's reach, and
// looks the same: a frame whose ink ends two texels short of a cell's edge, shown at its own size,
// enlarged and shrunk (to 0.4, where trilinear filtering reads the third level: a reach of one texel there
// would leave out pixels that the third level's texels colour).
TEST_F(GlRendererTest, UiImagesDrawOnlyWhereTheirPictureIsNotClearAndLookTheSame) {
    auto frame = std::make_shared<Picture>(96, 48, Color32{0, 0, 0, 0});
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x)
            if (x < 6 || y < 6 || x >= 90 || y >= 42)
                frame->setPixel(x, y, {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 5), 200,
                                       static_cast<std::uint8_t>(120 + (x + y) % 100)});
    const auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    const struct {
        const char* name;
        float x, y, scale;
    } shown[] = {{"OwnSize", 10, 20, 1}, {"Enlarged", 10, 100, 2.5f}, {"Shrunk", 150, 20, 0.4f}};
    const Picture on = drawn("Frames", [&](Scene& s) {
        s.createObject("Camera").add<Camera>().setBackdrop(kBackdrop);
        Object& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        for (const auto& f : shown)
            uiRect(s, f.name, canvas, {f.x / w, f.y / h}, {(f.x + 96 * f.scale) / w, (f.y + 48 * f.scale) / h})
                .add<Image>()
                .setPicture(frame);
    });
    const double leftOut = renderer->uiPixelsLeftOut();
    // The middles left out: at least the clear rows and columns beyond the reach, the shrunk one's none.
    EXPECT_GT(leftOut, 0.8 * (80 * 32 + 80 * 32 * 2.5 * 2.5));
    renderer->setUiClearAreasSkipped(false);
    te.frames(1);
    EXPECT_EQ(renderer->uiPixelsLeftOut(), 0);
    const Picture off = renderer->readPixels();
    EXPECT_GT(differingPixels(off, Picture(kWidth, kHeight, kBackdrop)), 3000) << "the frames' pixels";
    EXPECT_EQ(differingPixels(on, off), 0) << "pixels that leaving the clear middles out changed";
}

// The test behind the choice, on its own: a unit square 3.5 units from the eye, 64 texels across. Facing
// the eye it needs 128 x d^2 / h = 466.3 pixels a unit at unit depth (d: its farthest corner, 3.57 units
// away; h: the eye's distance from its plane); turned 60 degrees, 1554 (h 1.5); from behind it is culled.
TEST(ShownAtFullSize, TwoPixelsATexelInEveryDirection) {
    const auto square = makeSquareRingMesh(0, 0);   // the box's -z face alone, at z = -0.5: faces -z
    const Vector3 eye(0, 0, -4);
    const struct {
        const char* name;
        float pixelsPerUnit;
        float turnDegrees;
        bool full;
    } cases[] = {
        {"facing, a little over", 480, 0, true},      {"facing, a little under", 450, 0, false},
        {"turned, a little over", 1600, 60, true},    {"turned, a little under", 1500, 60, false},
        {"turned the other way", 1600, -60, true},    {"nearly edge on", 5000, 80, false},
        {"from behind: culled", 10, 180, true},
    };
    for (const auto& c : cases) {
        const Matrix4 model = glm::mat4_cast(eulerDegrees(0, c.turnDegrees, 0));
        EXPECT_EQ(GlScenePass::shownAtFullSize(*square, model, eye, c.pixelsPerUnit, 64, 64), c.full) << c.name;
        // Mirrored, the same square still faces the same way for the renderer.
        const Matrix4 mirrored = model * glm::scale(Matrix4(1), Vector3(-1, 1, 1));
        EXPECT_EQ(GlScenePass::shownAtFullSize(*square, mirrored, eye, c.pixelsPerUnit, 64, 64), c.full) << c.name;
    }
    EXPECT_FALSE(GlScenePass::shownAtFullSize(*square, Matrix4(1), eye, 480, 128, 64)) << "twice the texels across";
    EXPECT_FALSE(GlScenePass::shownAtFullSize(*square, Matrix4(1), eye, 0, 64, 64)) << "no scale";
    EXPECT_FALSE(GlScenePass::shownAtFullSize(*square, Matrix4(1), eye, 1e6f, 0, 64)) << "no picture";
}

}  // namespace
