// The window backend on SDL's offscreen driver: the screen follows the drawable, SDL's mouse events
// reach the pointer in bottom-left pixels, closing the window ends the frames, and the sound goes to
// a device when there is one and on silently when there is none.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/app/window_backends.h"
#include "platform/audio/mixer.h"
#include "platform/audio/null_audio_output.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/render/gl_renderer.h"
#include "support/headless.h"
#include "support/offscreen_gl.h"

namespace {

struct WindowRun {
    Engine engine;
    std::unique_ptr<Backend> backend = makeWindowBackend(RunOptions{});

    explicit WindowRun(const char* audioDriver) : engine(config()) {
        useOffscreenVideo();
        setenv("SDL_AUDIODRIVER", audioDriver, 1);
        engine.addModule<InputModule>();
        engine.registerScene("Empty", [](Scene&) {});
    }
    ~WindowRun() {
        if (opened) backend->close(engine);
        unsetenv("SDL_AUDIODRIVER");
    }
    static EngineConfig config() {
        EngineConfig c;
        c.ticksPerSecond = 1e9;
        return c;
    }
    bool open() {
        opened = backend && backend->open(engine, RunOptions{});
        if (opened) engine.start("Empty");
        return opened;
    }
    std::int64_t frame() {
        const std::int64_t ticks = backend->beginFrame(engine);
        if (ticks >= 0) {
            engine.runFrame(ticks);
            backend->endFrame(engine);
        }
        return ticks;
    }
    bool opened = false;
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

TEST(SdlWindowBackend, OpensAPortraitScreenAndFeedsTheMouseToThePointerUntilClosed) {
    WindowRun run("dummy");
    ASSERT_TRUE(run.open()) << "the window backend did not open on the offscreen driver";
    EXPECT_EQ(run.backend->ticksPerSecond(), 1e9);
    EXPECT_EQ(run.engine.screenWidth(), 540) << "the screen follows the drawable";
    EXPECT_EQ(run.engine.screenHeight(), 960);
    ASSERT_NE(run.engine.module<GlRenderer>(), nullptr);

    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    ASSERT_GE(run.frame(), 0);
    const Pointer& pointer = Pointer::primary();
    EXPECT_TRUE(pointer.pressed());
    // The pixel's centre, y counted up from the bottom of the 960-pixel drawable.
    EXPECT_FLOAT_EQ(pointer.position().x, 100.5f);
    EXPECT_FLOAT_EQ(pointer.position().y, 759.5f);
    pushMouse(SDL_MOUSEBUTTONUP, 110, 200);
    ASSERT_GE(run.frame(), 0);
    EXPECT_TRUE(pointer.released());
    EXPECT_GE(run.engine.module<GlRenderer>()->framesDrawn(), 2u);

    // The frames measure real time: a frame cannot be shorter than the time slept inside it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(run.frame(), 30'000'000);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_LT(run.frame(), 0);
}

TEST(SdlWindowBackend, SoundGoesToTheDeviceThatTheMixerFeeds) {
    WindowRun run("dummy");
    Capture capture;
    ASSERT_TRUE(run.open());
    Mixer* mixer = run.engine.module<Mixer>();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(run.engine.module<NullAudioOutput>(), nullptr) << ::testing::PrintToString(capture.log());
    // SDL's dummy device pulls on its own thread at the device's pace.
    for (int i = 0; i < 100 && mixer->mixedFrames() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(mixer->mixedFrames(), 0);
}

TEST(SdlWindowBackend, WithoutASoundDeviceTheGameGoesOnSilentAndSaysSoOnce) {
    WindowRun run("no-such-driver");
    Capture capture;
    ASSERT_TRUE(run.open());
    int said = 0;
    for (const auto& line : capture.log()) said += line.rfind("audio: ", 0) == 0;
    EXPECT_EQ(said, 1) << ::testing::PrintToString(capture.log());
    // The silent output keeps the sources moving on the real clock.
    ASSERT_NE(run.engine.module<NullAudioOutput>(), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(run.frame(), 0);
    EXPECT_GT(run.engine.module<NullAudioOutput>()->mixedFrames(), 48000 / 100);
}
