// sdl_event_pump.h: one frame's SDL events into the game, the same on the desktop window and in the
// browser's canvas. The left mouse button and the first finger drive the pointer; the keys the game
// answers are queued on the keyboard; losing the focus (a window or tab hidden or left, an app sent to
// the background) ends a press under way and is queued as focus lost, getting it back as focus gained.
// What only the backend can act on comes back: the window was closed, the sound device went away.
//   const SdlFrameEvents events = pump.poll(input, window, audio ? audio->device() : 0);
//   if (events.closed) return -1;
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/core/math.h"
#include "platform/input/keyboard.h"
#include "platform/input/sdl_pointer_events.h"

class Engine;
class GlRenderer;
class InputModule;
class SdlGlWindow;

struct SdlFrameEvents {
    bool closed = false;   // SDL_QUIT or the window's close button
    bool audioDeviceLost = false;   // the output device polled for was removed
};

// The key a press is to the game, if any: a held key's repeats are not new presses; a phone's back
// button is Escape.
std::optional<Key> sdlKeyOf(const SDL_KeyboardEvent& event);

class SdlEventPump {
public:
    // Reads every pending event. `input` may be null (the events are then only drained);
    // `windowSize` is in the units of mouse positions, `drawableSize` in pixels; `audioDevice` is the
    // output device to watch (0: none).
    SdlFrameEvents poll(InputModule* input, Vector2 windowSize, Vector2 drawableSize, SDL_AudioDeviceID audioDevice);
    // The same, with the sizes the window has now.
    SdlFrameEvents poll(InputModule* input, const SdlGlWindow& window, SDL_AudioDeviceID audioDevice);

private:
    SdlPointerEvents pointer_;
};

// The game's screen is the window's drawable (pixels, not window units, so UI and camera match the
// screen): the engine's screen size follows it and the renderer draws into it. A drawable of no size (a
// minimised window) or `drawing` false leaves nothing to draw into.
void followDrawable(Engine& engine, GlRenderer& renderer, const SdlGlWindow& window, bool drawing = true);
