// The SDL event pump both SDL backends share: pointer events, the game's keys, the focus, and what it
// hands back to the backend (a closed window, a lost sound device), from events pushed into SDL's queue.
#include "platform/app/sdl_event_pump.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input_module.h"

namespace {

// The drawable is twice the window in each direction, as on a high-density screen, so a mix-up of
// the two units shows in the positions.
const Vector2 kWindow{270, 480};
const Vector2 kDrawable{540, 960};

// Drives the pump through SDL's real queue without opening a window or a sound device. The pump
// and the input module are new for each test, but the queue belongs to the process.
struct Pump : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops what an earlier test or the start of SDL left in the queue, so a poll sees just
        // the events pushed by its own test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Pushes the events, polls them as one frame, and runs the input step.
    SdlFrameEvents frame(const std::vector<SDL_Event>& events, SDL_AudioDeviceID device = 0) {
        // The event is copied because SDL_PushEvent takes a pointer to a non-const event. It
        // returns 1 when the event was queued and 0 when a filter dropped it.
        for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // The poll has to come first: it hands the events to the input module, and the two
        // beginFrame calls then turn them into the state of this frame. The other way round, the
        // effects would show one frame late.
        const SdlFrameEvents out = pump.poll(&input, kWindow, kDrawable, device);
        input.pointer().beginFrame();
        input.keyboard().beginFrame();
        return out;
    }

    SdlEventPump pump;
    InputModule input;
};

// The rest of the event stays zero. repeat marks the further key-down events that the system sends
// while a key is held.
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// x and y are in window units from the top left, as SDL reports them.
SDL_Event mouseDown(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

SDL_Event ofType(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// For a removed device, which is the ID it was opened under, so it can be compared with the
// backend's own. capture marks a recording device.
SDL_Event deviceRemoved(SDL_AudioDeviceID which, bool capture) {
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.which = which;
    e.adevice.iscapture = capture ? 1 : 0;
    return e;
}

}   // namespace

TEST_F(Pump, TheGamesKeysAndTheMouseReachTheInputInOrderAndRepeatsAndOtherKeysDoNot) {
    // Six events, of which three are key presses that count. The escape is marked as a repeat, so
    // the Escape in the result can only come from the back button.
    const SdlFrameEvents out = frame({key(SDLK_a), key(SDLK_AC_BACK), key(SDLK_KP_ENTER), key(SDLK_ESCAPE, true),
                                      key(SDLK_SPACE), mouseDown(10, 20)});
    EXPECT_FALSE(out.closed);
    EXPECT_EQ(input.keyboard().presses(), (std::vector<Key>{Key::Escape, Key::Return, Key::Space}))
        << "a phone's back button is Escape, the keypad's Enter is Return; a held key's repeat and keys the game "
           "does not answer are no presses";
    EXPECT_TRUE(input.pointer().pressed());
    // The middle of window unit (10, 20) is (10.5, 20.5), which doubled is (21, 41) in drawable
    // pixels. Measured from the bottom, the height is 960 - 41 = 919.
    EXPECT_EQ(input.pointer().position(), Vector2(21, 919)) << "drawable pixels from the bottom left";
}

TEST_F(Pump, LosingTheFocusEndsAPressAndIsQueuedAsFocusLostGettingItBackAsFocusGained) {
    struct Case {
        const char* what;
        SDL_Event lost;
        SDL_Event gained;
    };
    // Three ways to lose the focus that must have the same effect. A hidden window is paired with
    // a plain focus event, as it needs no event of its own to come back.
    const Case cases[] = {
        {"the window loses the focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"the window or the browser's tab is hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN),
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"the app goes to the background", ofType(SDL_APP_WILLENTERBACKGROUND), ofType(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame({mouseDown(10, 20)});
        // Makes sure that a press is under way, or the release checked below would prove nothing.
        ASSERT_TRUE(input.pointer().held());
        frame({c.lost});
        EXPECT_TRUE(input.keyboard().focusLost());
        EXPECT_TRUE(input.pointer().released()) << "the press under way ends, so it cannot stick";
        // A frame without events: released holds for one frame, and after it the pointer must be
        // neither held nor stuck.
        frame({});
        EXPECT_FALSE(input.pointer().held());
        frame({c.gained});
        EXPECT_TRUE(input.keyboard().focusGained());
        // The loss is a matter of one frame as well. Each case ends with the focus back and no
        // press held, so the next one can start from the same fixture.
        EXPECT_FALSE(input.keyboard().focusLost());
    }
}

TEST_F(Pump, TheBackendHearsOfAClosedWindowAndOfItsOwnSoundDeviceGoingAway) {
    constexpr SDL_AudioDeviceID kDevice = 3;
    EXPECT_TRUE(frame({ofType(SDL_QUIT)}).closed);
    EXPECT_TRUE(frame({windowEvent(SDL_WINDOWEVENT_CLOSE)}).closed);
    // Other window events must not read as a close, though they share the event type with one.
    EXPECT_FALSE(frame({windowEvent(SDL_WINDOWEVENT_SHOWN)}).closed);

    EXPECT_TRUE(frame({deviceRemoved(kDevice, false)}, kDevice).audioDeviceLost);
    EXPECT_FALSE(frame({deviceRemoved(kDevice + 1, false)}, kDevice).audioDeviceLost) << "another device";
    EXPECT_FALSE(frame({deviceRemoved(kDevice, true)}, kDevice).audioDeviceLost) << "a microphone";
    // 0 stands for no open device. Comparing the IDs alone would match here, so the pump has to
    // treat 0 as a case of its own.
    EXPECT_FALSE(frame({deviceRemoved(0, false)}, 0).audioDeviceLost) << "no device to watch";
}

TEST_F(Pump, WithoutAnInputModuleTheEventsAreDrainedAndAClosedWindowStillCounts) {
    // Pushed by hand, because frame() always passes the input module. The quit event comes last,
    // so it is seen only if the two before it were read and skipped.
    for (SDL_Event e : {mouseDown(10, 20), key(SDLK_ESCAPE), ofType(SDL_QUIT)}) SDL_PushEvent(&e);
    EXPECT_TRUE(pump.poll(nullptr, kWindow, kDrawable, 0).closed);
    SDL_Event left;
    // SDL_PollEvent returns 0 when the queue is empty. Events left behind would reach a later
    // poll.
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "every event was read";
}
