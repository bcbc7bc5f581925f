#include "platform/audio/sdl_audio_output.h"

#include <SDL.h>

#include "platform/audio/mixer.h"
#include "platform/audio/null_audio_output.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace {

void goSilent(Engine& engine, const std::string& why) {
    Log::line("audio: " + why + "; the game goes on without sound");
    NullAudioOutput::install(engine, 0);
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(Engine& engine) {
    Mixer& mixer = Mixer::install(engine);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        goSilent(engine, std::string("no sound system (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = kBufferFrames;
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->mixer_ = &mixer;
    want.callback = &SdlAudioOutput::pull;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes, so the mixer always sees 48 kHz
    // stereo float and buffers no longer than asked.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (out->device_ == 0) {
        const std::string why = std::string("no sound device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        goSilent(engine, why);
        return nullptr;
    }
    out->bufferFrames_ = have.samples;
    if (const char* driver = SDL_GetCurrentAudioDriver()) out->driver_ = driver;
    // The sources' switches as they stand now, before the first buffer is pulled.
    mixer.syncSources();
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

void SdlAudioOutput::pull(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
    out->mixer_->mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioOutput::shut() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);   // waits for a callback under way
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::deviceLost(Engine& engine) {
    if (device_ == 0) return;
    shut();
    goSilent(engine, "the sound device went away");
}

SdlAudioOutput::~SdlAudioOutput() { shut(); }
