/*
 * Sorts SDL's pending events into game input and into the few facts a backend must act on. poll
 * tests for a closed window and a lost sound device first, because those count even without an
 * input module; focus and keys come next, and the rest goes to the pointer. followDrawable is a
 * separate step that matches the engine's screen and the renderer's target to the window's pixels.
 */
#include "platform/app/sdl_event_pump.h"

#include "platform/app/sdl_gl_window.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/render/gl_renderer.h"

namespace {

bool isFocusLost(const SDL_Event& e) {
    if (e.type == SDL_APP_WILLENTERBACKGROUND) return true;
    return e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN);
}

bool isFocusGained(const SDL_Event& e) {
    if (e.type == SDL_APP_DIDENTERFOREGROUND) return true;
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
}

}   // namespace

std::optional<Key> sdlKeyOf(const SDL_KeyboardEvent& e) {
    if (e.repeat) return std::nullopt;
    // Matches the key's symbol, not its place on the keyboard, so R is wherever the player's
    // layout puts it.
    switch (e.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_r: return Key::R;
        case SDLK_F11: return Key::F11;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return std::nullopt;
    }
}

SdlFrameEvents SdlEventPump::poll(InputModule* input, const SdlGlWindow& window, SDL_AudioDeviceID audioDevice) {
    // The two sizes differ on a high-DPI screen: a 540 x 960 window may have 1080 x 1920 pixels.
    const PixelSize w = window.windowSize();
    const PixelSize d = window.drawableSize();
    return poll(input, Vector2(static_cast<float>(w.width), static_cast<float>(w.height)),
                Vector2(static_cast<float>(d.width), static_cast<float>(d.height)), audioDevice);
}

SdlFrameEvents SdlEventPump::poll(InputModule* input, Vector2 windowSize, Vector2 drawableSize,
                                  SDL_AudioDeviceID audioDevice) {
    SdlFrameEvents frame;
    SDL_Event e;
    // A close does not stop the loop, so events queued behind it are still handled.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            frame.closed = true;
        } else if (e.type == SDL_AUDIODEVICEREMOVED) {
            // On removal SDL gives the id of the opened device, which can be compared directly;
            // another device or a microphone going away is ignored.
            if (!e.adevice.iscapture && audioDevice != 0 && e.adevice.which == audioDevice)
                frame.audioDeviceLost = true;
        } else if (!input) {
            continue;
        } else if (isFocusLost(e)) {
            // The button may be released over another window and never reported here, so the press
            // ends now.
            pointer_.focusLost(input->pointer());
            input->keyboard().queueFocus(false);
        } else if (isFocusGained(e)) {
            input->keyboard().queueFocus(true);
        } else if (e.type == SDL_KEYDOWN) {
            if (const auto key = sdlKeyOf(e.key)) input->keyboard().queuePress(*key);
        } else {
            pointer_.handle(e, input->pointer(), windowSize, drawableSize);
        }
    }
    return frame;
}

void followDrawable(Engine& engine, GlRenderer& renderer, const SdlGlWindow& window, bool drawing) {
    const PixelSize d = window.drawableSize();
    // The engine keeps its last size here, so it is never given a zero width or height.
    if (d.width < 1 || d.height < 1 || !drawing) {
        renderer.setTarget(0, 0, 0);
        return;
    }
    if (d.width != engine.screenWidth() || d.height != engine.screenHeight()) engine.setScreenSize(d.width, d.height);
    renderer.setTarget(0, d.width, d.height);
}
