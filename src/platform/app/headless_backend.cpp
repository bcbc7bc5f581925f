#include "platform/app/backend.h"
#include "platform/audio/null_audio_output.h"

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(double frameRate) : frameRate_(frameRate) {}
    double ticksPerSecond() const override { return frameRate_; }
    bool open(Engine& engine, const RunOptions&) override {
        // Audio: no device; the mixer is pulled on the simulated clock (counters only, nothing kept).
        NullAudioOutput::install(engine, 0);
        return true;
    }
    std::int64_t beginFrame(Engine&) override { return 1; }

private:
    double frameRate_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(const RunOptions& options) {
    return std::make_unique<HeadlessBackend>(options.frameRate);
}
