// bench_render: the GL ES 3 renderer at 1080 x 1920 offscreen (Mesa EGL on SDL's offscreen driver).
// A busy play scene (50 lit cubes, 20 blended flame markers, 5 particle bursts, a full UI with texts,
// a gauge, buttons, a banner and song art) against a frame that only clears the screen, and a frame
// in which a cut swaps two cubes' meshes for new ones that must be uploaded; and the real NewAge1 scene
// under the autoplay player, held still at the busiest frame of its first ten seconds
// (RenderFrame/BusySong). Each frame ends with glFinish, so the time is the drawing itself (wall clock:
// llvmpipe draws on its own threads).
// Heap allocations per frame are counted: a steady frame must allocate nothing, or the run is an error.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "budget.h"
#include "counting_allocator.h"
#include "platform/app/runner.h"
#include "platform/app/sdl_gl_window.h"
#include "platform/audio/null_audio_output.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/gl_render_target.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/particle_burst.h"
#include "platform/render/picture_file.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/autoplay.h"
#include "scenes/song_scenes.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// One context and one framebuffer for the whole program.
struct Offscreen {
    std::unique_ptr<SdlGlWindow> window;
    GlRenderTarget target;
    std::string error;

    Offscreen() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings s;
        s.width = s.height = 16;
        s.hidden = true;
        s.resizable = false;
        s.vsync = false;
        window = SdlGlWindow::open(s, error);
        if (window && !target.create(kWidth, kHeight, error)) window.reset();
    }
};

Offscreen& offscreen() {
    static Offscreen o;
    return o;
}

Object& uiRect(Scene& s, const char* name, Object& parent, Vector2 min, Vector2 max) {
    Object& o = s.createObject(name, &parent);
    o.add<RectLayout>().setAnchors(min, max);
    return o;
}

Text& uiText(Scene& s, const char* name, Object& parent, Vector2 min, Vector2 max, const char* text, float size) {
    Text& t = uiRect(s, name, parent, min, max).add<Text>(text);
    t.setFontSize(size);
    t.setColor({255, 255, 255, 255});
    return t;
}

void buildBusyScene(Scene& s) {
    Object& cam = s.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    cam.transform().setPosition({0, 2, 0});
    cam.add<Camera>();

    const std::shared_ptr<Mesh> box = makeBoxMesh();
    const Color32 palette[] = {{230, 70, 60, 255}, {60, 140, 230, 255}, {240, 200, 60, 255}, {120, 220, 110, 255}};
    for (int i = 0; i < 50; ++i) {
        Object& cube = s.createObject("MusicCube");
        cube.setTag("Cube");
        const int rank = i / 5;   // five cubes a rank
        cube.transform().setPosition({-3.0f + 1.5f * static_cast<float>(i % 5), 0.5f + static_cast<float>(rank % 3),
                                      15.0f + 5.5f * static_cast<float>(rank)});
        cube.transform().setRotation(eulerDegrees(static_cast<float>(i * 17), static_cast<float>(i * 29), 0));
        cube.add<MeshHolder>().setMesh(box);
        Material m;
        m.color = palette[i % 4];
        cube.add<Renderer>().setMaterial(m);
    }
    for (int i = 0; i < 20; ++i) {
        Object& flame = s.createObject("Flame");
        const int rank = i / 5;   // five flames a rank
        flame.transform().setPosition({-3.0f + 1.5f * static_cast<float>(i % 5), 0.5f + static_cast<float>(rank), 55});
        flame.transform().setLocalScale({0.6f, 0.6f, 0.05f});
        flame.add<MeshHolder>().setMesh(box);
        Material m;
        m.color = {255, 140, 40, 150};
        m.lit = false;
        m.blend = Blend::Blended;
        flame.add<Renderer>().setMaterial(m);
    }
    for (int i = 0; i < 5; ++i) {
        Object& burst = s.createObject("Burst");
        burst.transform().setPosition({-2.0f + static_cast<float>(i), 1.5f, 20.0f + 3.0f * static_cast<float>(i)});
        ParticleBurst& p = burst.add<ParticleBurst>();
        p.settings.count = 24;
        p.settings.minLifetime = p.settings.maxLifetime = 1e6f;   // the benchmark holds them mid-flight
        p.settings.size = 0.15f;
        p.settings.color = {255, 230, 120, 255};
        p.settings.seed = 7u + static_cast<std::uint32_t>(i);
    }

    Object& canvasObject = s.createObject("Canvas");
    canvasObject.add<Canvas>();
    uiText(s, "Score", canvasObject, {0.05f, 0.9f}, {0.6f, 0.97f}, "Score 123450", 70).setAlignment(TextAlignment::MiddleLeft);
    uiText(s, "Combo", canvasObject, {0.6f, 0.9f}, {0.95f, 0.97f}, "Combo 87", 70).setAlignment(TextAlignment::MiddleRight);
    Object& gauge = uiRect(s, "ClearBar", canvasObject, {0.1f, 0.85f}, {0.9f, 0.88f});
    gauge.add<Image>(Color32{40, 40, 60, 200});
    Image& fill = uiRect(s, "Fill", gauge, {0, 0}, {1, 1}).add<Image>(Color32{80, 220, 120, 255});
    Slider& slider = gauge.add<Slider>();
    slider.setFill(&fill);
    slider.setMaxValue(100);
    slider.setValue(64);
    Object& pause = uiRect(s, "PauseButton", canvasObject, {0.85f, 0.8f}, {0.95f, 0.84f});
    pause.add<Image>(Color32{255, 255, 255, 180});
    pause.add<Button>();
    uiText(s, "PauseLabel", pause, {0, 0}, {1, 1}, "II", 60).setColor({20, 20, 30, 255});
    auto art = std::make_shared<Picture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            art->setPixel(x, y, {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 160, 255});
    uiRect(s, "SongArt", canvasObject, {0.05f, 0.78f}, {0.15f, 0.84f}).add<Image>().setPicture(art);
    uiText(s, "Judge", canvasObject, {0.1f, 0.45f}, {0.9f, 0.55f}, "Perfect!", 120);
    Object& banner = uiRect(s, "Banner", canvasObject, {0.1f, 0}, {0.9f, 0.06f});
    banner.add<Image>(Color32{30, 30, 30, 230});
    uiText(s, "BannerText", banner, {0, 0}, {1, 1}, "Test advert: banner placement", 40);
    uiText(s, "Song", canvasObject, {0.05f, 0.72f}, {0.95f, 0.77f}, "NewAge - Easy", 50).setAlignment(TextAlignment::MiddleLeft);
}

struct BusyRun {
    Engine engine;
    GlRenderer* renderer = nullptr;
    std::string error;

    BusyRun() : engine(config()) {
        engine.addModule<InputModule>();
        renderer = GlRenderer::install(engine, error);
        if (!renderer) return;
        renderer->setTarget(offscreen().target.framebuffer(), kWidth, kHeight);
        engine.registerScene("Busy", buildBusyScene);
        engine.start("Busy");
        for (int i = 0; i < 20; ++i) engine.runFrame(1);   // the bursts spread out
        engine.setTimeScale(0);                             // then the scene holds still
        engine.runFrame(1);
        glFinish();
    }
    ~BusyRun() {
        if (renderer) renderer->releaseGl();
    }
    static EngineConfig config() {
        EngineConfig c;
        c.screenWidth = kWidth;
        c.screenHeight = kHeight;
        return c;
    }
};

BusyRun& busy() {
    static BusyRun run;
    return run;
}

bool ready(benchmark::State& state) {
    if (!offscreen().window) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + offscreen().error).c_str());
        return false;
    }
    return true;
}

void BM_ClearOnly(benchmark::State& state) {
    if (!ready(state)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen().target.framebuffer());
    glViewport(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        glClearColor(0.1f, 0.1f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Name("RenderFrame/ClearOnly");

// The timed loop of the held frames: one frame each, finished on the GPU; the heap allocations a frame.
double timedFrames(benchmark::State& state, Engine& engine) {
    const long long before = gAllocations.load();
    for (auto _ : state) {
        engine.runFrame(1);
        glFinish();
    }
    return static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_BusyFrame(benchmark::State& state) {
    if (!ready(state)) return;
    BusyRun& run = busy();
    if (!run.renderer) {
        state.SkipWithError(("the renderer cannot start: " + run.error).c_str());
        return;
    }
    const double perFrame = timedFrames(state, run.engine);
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["mesh_draws"] = run.renderer->meshDrawCalls();
    state.counters["ui_draws"] = run.renderer->uiDrawCalls();
    if (perFrame > 0) breakBudget(state, "a steady frame allocated on the heap");
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cut: two cubes get new meshes (as the plane cut's pieces do), uploaded in this frame.
void BM_BusyFrameWithCut(benchmark::State& state) {
    if (!ready(state)) return;
    BusyRun& run = busy();
    if (!run.renderer) {
        state.SkipWithError(("the renderer cannot start: " + run.error).c_str());
        return;
    }
    std::vector<MeshHolder*> holders;
    run.engine.scene().findAll(holders);
    const std::uint64_t uploadsBefore = run.renderer->meshUploads();
    for (auto _ : state) {
        state.PauseTiming();
        holders[0]->setMesh(makeBoxMesh({1, 0.5f, 1}));
        holders[1]->setMesh(makeBoxMesh({1, 0.5f, 1}));
        state.ResumeTiming();
        run.engine.runFrame(1);
        glFinish();
    }
    state.counters["uploads_per_frame"] =
        static_cast<double>(run.renderer->meshUploads() - uploadsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyFrameWithCut)->Unit(benchmark::kMillisecond)->UseRealTime();

// The built assets: build/assets, beside the folder of this program (build/bench).
std::filesystem::path builtAssets() { return defaultAssetsRoot().parent_path().parent_path() / "assets"; }

// The real NewAge1 scene with the autoplay player, run into the chart until cubes are in flight and
// being cut (pieces, bursts and trails about), then held still: the frame a player sees mid-chord.
struct SongRun {
    Engine engine;
    GlRenderer* renderer = nullptr;
    std::string error;
    std::size_t objects = 0;

    SongRun() : engine(config()) {
        Log::startCapture();
        addModules(engine);
        renderer = GlRenderer::install(engine, error);
        if (!renderer) return;
        renderer->setTarget(offscreen().target.framebuffer(), kWidth, kHeight);
        startSong(engine);
        const int frames = busiestFrame();
        for (int i = 0; i < frames; ++i) engine.runFrame(1);
        engine.setTimeScale(0);
        engine.runFrame(1);
        glFinish();
        objects = engine.scene().objects().size();
        // CLEAVE_BENCH_SHOT=file.png: the held frame as a picture, to compare renderer changes by eye.
        if (const char* shot = std::getenv("CLEAVE_BENCH_SHOT"))
            if (const auto failed = savePng(renderer->readPixels(), shot))
                std::fprintf(stderr, "bench_render: cannot write %s: %s\n", shot, failed->c_str());
    }
    ~SongRun() {
        if (renderer) renderer->releaseGl();
        Log::stopCapture();
    }
    static void addModules(Engine& e) {
        e.addModule<PhysicsWorld>();
        e.addModule<InputModule>();
        NullAudioOutput::install(e, 0);
        e.addModule<Autoplay>();
    }
    static void startSong(Engine& e) {
        e.registerScene("NewAge1", [](Scene& s) { buildSongScene(s, *songScene("NewAge1")); });
        e.start("NewAge1");
    }
    // The frame with the most objects in the song's first ten seconds, found by a run that draws nothing
    // (the same run: drawing changes nothing in play).
    static int busiestFrame() {
        Engine probe(config());
        addModules(probe);
        startSong(probe);
        std::size_t most = 0;
        int busiest = 0;
        for (int i = 1; i <= 600; ++i) {
            probe.runFrame(1);
            const std::size_t n = probe.scene().objects().size();
            if (n > most) most = n, busiest = i;
        }
        return busiest;
    }
    static EngineConfig config() {
        EngineConfig c;
        c.ticksPerSecond = 60;
        c.screenWidth = kWidth;
        c.screenHeight = kHeight;
        c.assetsRoot = builtAssets();
        return c;
    }
};

void BM_BusySong(benchmark::State& state) {
    if (!ready(state)) return;
    static SongRun run;
    if (!run.renderer) {
        state.SkipWithError(("the renderer cannot start: " + run.error).c_str());
        return;
    }
    state.counters["allocs_per_frame"] = timedFrames(state, run.engine);
    state.counters["objects"] = static_cast<double>(run.objects);
    state.counters["mesh_draws"] = run.renderer->meshDrawCalls();
    state.counters["material_changes"] = run.renderer->meshMaterialChanges();
    state.counters["full_size_draws"] = run.renderer->meshFullSizeDraws();
    state.counters["ui_pixels_left_out"] = run.renderer->uiPixelsLeftOut();
    state.counters["ui_draws"] = run.renderer->uiDrawCalls();
    if (state.counters["allocs_per_frame"] > 0) breakBudget(state, "a held song frame allocated on the heap");
}
BENCHMARK(BM_BusySong)->Unit(benchmark::kMillisecond)->UseRealTime()->Name("RenderFrame/BusySong");

}  // namespace

CLEAVE_BENCHMARK_MAIN();
