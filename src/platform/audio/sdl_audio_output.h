// sdl_audio_output.h: the engine's mixer on an SDL2 audio device: 48 kHz stereo float, pulled by
// SDL's audio thread in buffers of at most kBufferFrames. Without a device the game goes on silent:
// one log line, and a NullAudioOutput keeps the sources moving on the run's clock, so songs still
// end on time. The same happens if the device goes away during the run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class Engine;
class Mixer;

class SdlAudioOutput {
public:
    static constexpr int kBufferFrames = 1024;

    // Opens the default device; nullptr when there is none (the silent output is installed then).
    static std::unique_ptr<SdlAudioOutput> open(Engine& engine);
    ~SdlAudioOutput();   // closes the device (before the mixer goes with the engine)
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    std::uint32_t device() const { return device_; }
    int bufferFrames() const { return bufferFrames_; }
    const std::string& driver() const { return driver_; }
    // The device was unplugged or failed: closes it and goes on silent as above.
    void deviceLost(Engine& engine);
    bool lost() const { return device_ == 0; }

private:
    SdlAudioOutput() = default;
    static void pull(void* self, std::uint8_t* stream, int bytes);
    void shut();

    Mixer* mixer_ = nullptr;
    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    std::string driver_;
};
