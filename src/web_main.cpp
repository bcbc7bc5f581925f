// cleave in the browser: the page's query is the command line (web_query.h), and the browser's frame
// callback runs the game a frame at a time (GameRun); on the fixed-rate clock a callback may run
// many frames and draws the last. The page (web/index.html) mounts the browser's storage at /data
// before this runs; after a callback in which a store wrote, the storage is flushed.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/app/command_line.h"
#include "platform/app/runner.h"
#include "platform/app/web_backends.h"
#include "platform/app/web_query.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "scenes/game.h"
#include "scenes/play_field.h"
#include "slicing/mesh_cut.h"
#include "songs/song_folder.h"

namespace {

constexpr const char* kDataDir = "/data";   // IndexedDB-backed (the page mounts it)
constexpr const char* kAssetsDir = "/assets";   // the packaged assets

// The bodies are JavaScript.
// clang-format off
EM_JS(char*, pageQuery, (), {
    return stringToNewUTF8(typeof location != 'undefined' ? location.search : "");
});

// The page's hooks (index.html); each is optional, so the program also runs on a bare page.
EM_JS(void, pageRunEnded, (int status), {
    if (Module['cleaveEnded']) Module['cleaveEnded'](status);
});
EM_JS(void, pageFirstFrame, (), {
    if (Module['cleaveFirstFrame']) Module['cleaveFirstFrame']();
});
EM_JS(void, pageFlushStorage, (), {
    if (Module['cleaveFlush']) Module['cleaveFlush']();
});
EM_JS(void, pageSceneChanged, (const char* name), {
    if (Module['cleaveScene']) Module['cleaveScene'](UTF8ToString(name));
});
// clang-format on

// What the stores have written, as sizes and times of the data folder's files: a change means a
// save to flush to the browser's storage.
std::uintmax_t storageStamp() {
    namespace fs = std::filesystem;
    std::uintmax_t stamp = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(kDataDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it.depth() > 1) {   // the stores and replays/; a song folder's files are the player's
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        const auto size = it->file_size(ec);
        const auto time = it->last_write_time(ec).time_since_epoch().count();
        stamp = stamp * 1000003u + std::hash<std::string>{}(it->path().string()) + size * 31u +
            static_cast<std::uintmax_t>(time);
    }
    return stamp;
}

struct Page {
    WebQuery query;
    RunOptions options;
    std::unique_ptr<GameRun> run;
    std::uintmax_t stamp = 0;
    std::string scene;   // the scene the page was last told of
    bool started = false;
    bool framed = false;
};
Page page;

void finish(int status) {
    emscripten_cancel_main_loop();
    if (page.run) {
        page.run->close();
        status = page.run->exitStatus();
        page.run.reset();
    }
    if (storageStamp() != page.stamp) pageFlushStorage();
    std::fflush(stdout);
    std::fflush(stderr);
    pageRunEnded(status);
}

// One callback's frames; false once the run has ended.
bool runFrames(int frames) {
    auto* web = dynamic_cast<WebBackend*>(page.run->backend());
    for (int i = 0; i < frames; ++i) {
        if (web) web->setDrawing(i == frames - 1);
        if (!page.run->frame()) {
            finish(0);
            return false;
        }
    }
    if (!page.framed) {
        page.framed = true;
        pageFirstFrame();
    }
    if (Engine* engine = page.run->engine(); engine && engine->scene().name() != page.scene) {
        page.scene = engine->scene().name();
        pageSceneChanged(page.scene.c_str());
    }
    const std::uintmax_t stamp = storageStamp();
    if (stamp != page.stamp) {
        page.stamp = stamp;
        pageFlushStorage();
    }
    return true;
}

void callback() {
    if (!page.started) {
        // Opened inside the loop, so SDL can set the loop's timing to the display's frames.
        page.started = true;
        page.run = std::make_unique<GameRun>();
        const bool fixedRate = page.query.fixedRate;
        if (!page.run->open(page.options, cleaveGame(), webBackends(fixedRate))) return finish(page.run->exitStatus());
        page.stamp = storageStamp();
        return;
    }
    runFrames(page.query.fixedRate ? page.query.framesPerCallback : 1);
}

}   // namespace

// For the browser test (web/web_test.mjs), which plays by touch as a person would: it pauses the
// page's loop, looks where the cubes are, touches and steps the frames itself.
extern "C" {

// Runs `frames` frames now (the page's loop paused); 0 once the run has ended.
EMSCRIPTEN_KEEPALIVE int cleave_step(int frames) {
    if (!page.run || !page.run->isOpen()) return 0;
    return runFrames(frames < 1 ? 1 : frames) ? 1 : 0;
}

// The cubes not yet cut or passed: "x y seconds;" each, x and y where the cube meets the blade in CSS
// pixels from the canvas's top left, seconds until it gets there. Empty outside a song.
EMSCRIPTEN_KEEPALIVE const char* cleave_cubes() {
    static std::string out;
    out.clear();
    Engine* engine = page.run ? page.run->engine() : nullptr;
    const Camera* camera = engine ? Camera::main() : nullptr;
    if (!camera) return out.c_str();
    const double scale = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    const float entryZ = PlayField::kBladeZ + PlayField::kCubeSize / 2 + PlayField::kBladeReach;
    for (const auto& o : engine->scene().objects()) {
        if (o->tag() != "Cube" || !o->active() || o->removalPending()) continue;
        const BoxCollider* collider = o->get<BoxCollider>();
        const MeshCut* cut = o->get<MeshCut>();
        if (!collider || !collider->enabled() || (cut && cut->produced())) continue;
        const Vector3 p = o->transform().position();
        if (p.z < PlayField::kBladeZ - PlayField::kBladeReach) continue;
        const Body* body = o->get<Body>();
        const double speed = body && body->velocity().z < -0.5f ? -body->velocity().z : 5.05;
        const Vector3 at = camera->worldToScreen(Vector3(p.x, p.y, PlayField::kBladeZ));
        char line[96];
        std::snprintf(line, sizeof line, "%.2f %.2f %.4f;", at.x / scale, (engine->screenHeight() - at.y) / scale,
                      std::max(0.0, (p.z - entryZ) / speed));
        out += line;
    }
    return out.c_str();
}

// The page's song chooser (index.html) copies a player's files into `dir` (named as the song's folder
// will be) and asks here whether the game can play them: the game's own reader decides, with the
// reasons the desktop game gives. Empty: playable.
EMSCRIPTEN_KEEPALIVE const char* cleave_check_song(const char* dir) {
    static std::string problem;
    problem = readSongFolderAt(dir ? dir : "").problem;
    return problem.c_str();
}

}   // extern "C"

int main() {
    char* search = pageQuery();
    page.query = parseWebQuery(search);
    std::free(search);
    if (page.query.error) {
        std::fprintf(stderr, "%s\n", page.query.error->c_str());
        pageRunEnded(2);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(kDataDir, ec);   // a page without storage keeps it in memory
    std::vector<std::string> args = page.query.arguments;
    args.push_back(std::string("--data-dir=") + kDataDir);
    args.push_back(std::string("--assets=") + kAssetsDir);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    ParseResult parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!parsed.options) {
        std::fflush(stdout);
        pageRunEnded(parsed.exitCode);
        return parsed.exitCode;
    }
    page.options = *parsed.options;
    emscripten_set_main_loop(callback, 0, 0);
    return 0;
}
