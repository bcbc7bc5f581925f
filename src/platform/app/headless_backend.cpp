#include "platform/app/backend.h"

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(double frameRate) : frameRate_(frameRate) {}
    double ticksPerSecond() const override { return frameRate_; }
    bool open(Engine&, const RunOptions&) override { return true; }
    std::int64_t beginFrame(Engine&) override { return 1; }

private:
    double frameRate_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(const RunOptions& options) {
    return std::make_unique<HeadlessBackend>(options.frameRate);
}
