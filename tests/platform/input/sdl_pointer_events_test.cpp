// SDL's mouse and touch events as the primary pointer: which events count, and where they land.
#include <gtest/gtest.h>

#include "platform/input/sdl_pointer_events.h"

namespace {

// Motion and button events live in different members of the SDL_Event union, so the type decides
// which one is filled. Anything other than SDL_MOUSEMOTION is written as a button event, and a
// motion ignores the button argument. The default which of 0 differs from SDL_TOUCH_MOUSEID, so it
// stands for a real mouse.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// x and y are fractions of the window from its top left, 0 to 1, where mouse() takes window units.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A high-DPI window: 270 x 480 in window units, 540 x 960 pixels.
const Vector2 kWindow{270, 480};
const Vector2 kDrawable{540, 960};

// Keeps the event state and the pointer together across frames. Send events first, then call
// frame(), and only then read pressed(), held() or released().
struct Feed {
    SdlPointerEvents events;
    Pointer pointer;
    void operator()(const SDL_Event& e) { events.handle(e, pointer, kWindow, kDrawable); }
    void frame() { pointer.beginFrame(); }
};

}  // namespace

TEST(SdlPointerEvents, TheLeftButtonPressesInDrawablePixelsFromTheBottomLeft) {
    Feed feed;
    feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    feed.frame();
    EXPECT_TRUE(feed.pointer.pressed());
    EXPECT_FLOAT_EQ(feed.pointer.position().x, 21);   // (10 + 0.5) x 2
    EXPECT_FLOAT_EQ(feed.pointer.position().y, 919);  // 960 - (20 + 0.5) x 2
    feed(mouse(SDL_MOUSEMOTION, 100, 240));
    feed.frame();
    EXPECT_TRUE(feed.pointer.held());
    // 960 - (240 + 0.5) x 2
    EXPECT_FLOAT_EQ(feed.pointer.position().y, 479);
    feed(mouse(SDL_MOUSEBUTTONUP, 100, 240));
    feed.frame();
    EXPECT_TRUE(feed.pointer.released());
}

TEST(SdlPointerEvents, EventsThatAreNotThePrimaryPointerAreIgnored) {
    struct Case {
        const char* what;
        SDL_Event event;
    };
    const Case cases[] = {
        {"right button", mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)},
        {"middle button", mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE)},
        {"the mouse SDL makes up from a touch", mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        {"a finger that lifts without having touched", finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        // A fresh Feed for each case, so a press wrongly accepted in one cannot change the next.
        Feed feed;
        feed(c.event);
        feed.frame();
        EXPECT_FALSE(feed.pointer.pressed()) << c.what;
        EXPECT_FALSE(feed.pointer.released()) << c.what;
        EXPECT_FALSE(feed.events.down()) << c.what;
    }
}

TEST(SdlPointerEvents, TheFirstFingerDrivesThePointerAndASecondOneIsIgnoredWhileItIsDown) {
    Feed feed;
    feed(finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f));
    feed.frame();
    EXPECT_TRUE(feed.pointer.pressed());
    // 0.25 x 540 = 135 across and 960 - 0.75 x 960 = 240 up; fingers get no half-unit shift as the
    // mouse does.
    EXPECT_FLOAT_EQ(feed.pointer.position().x, 135);
    EXPECT_FLOAT_EQ(feed.pointer.position().y, 240);

    // The second finger's whole touch, lift included, falls within one frame, so a lift matched
    // without its id would show up as a release.
    feed(finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f));
    feed(finger(SDL_FINGERMOTION, 2, 0.8f, 0.1f));
    feed(finger(SDL_FINGERUP, 2, 0.8f, 0.1f));
    // This left press would count on its own; here the finger already holds the pointer.
    feed(mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    feed.frame();
    EXPECT_TRUE(feed.pointer.held());
    EXPECT_FALSE(feed.pointer.released());
    EXPECT_FLOAT_EQ(feed.pointer.position().x, 135) << "the second finger and the mouse moved nothing";

    // Move and lift arrive in the same frame, so the release must carry the moved position: 0.5 x
    // 540 = 270 and 960 - 0.5 x 960 = 480.
    feed(finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f));
    feed(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    feed.frame();
    EXPECT_TRUE(feed.pointer.released());
    EXPECT_FLOAT_EQ(feed.pointer.position().x, 270);
    EXPECT_FLOAT_EQ(feed.pointer.position().y, 480);

    // With the first finger up, a new one takes over.
    feed(finger(SDL_FINGERDOWN, 2, 0.1f, 0.9f));
    feed.frame();
    EXPECT_TRUE(feed.pointer.pressed());
}

TEST(SdlPointerEvents, LosingTheFocusEndsAPressWhereItWas) {
    Feed feed;
    feed(mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    feed.frame();
    // No SDL event is sent here: the pointer is passed in directly, and the release is read after
    // the next frame.
    feed.events.focusLost(feed.pointer);
    feed.frame();
    EXPECT_TRUE(feed.pointer.released());
    EXPECT_FALSE(feed.events.down());
    // The button's own release, seen later, ends nothing more.
    feed(mouse(SDL_MOUSEBUTTONUP, 60, 60));
    feed.frame();
    EXPECT_FALSE(feed.pointer.released());
}
