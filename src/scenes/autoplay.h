// autoplay.h: a built-in player for --autoplay. It watches the cubes of a song scene and swipes through
// them with the real pointer, as a finger would (press, move, release on successive frames), so every
// cube is cut. It drives no game state directly: the swipe component places the blade, the blade
// cuts and counts. A chord whose cubes lie on one line is cut by one swipe through all of them; other
// chords by quick successive swipes, each once the blade has parked on its first cube. A pause ends the
// swipe under way; after it the autoplay plans again from where the cubes are. While a replay is
// watched it does nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

class Autoplay : public EngineModule {
public:
    // Seconds before the first cube of a group reaches the blade at which the swipe begins.
    static constexpr double kLeadSeconds = 0.3;

    void frameEnd(Engine& engine) override;
    void sceneBuilt(Engine&) override;

    int swipes() const { return swipes_; }

private:
    struct Step {
        std::uint64_t frame;   // the engine frame whose input step applies it
        enum Kind { Press, Move, Release } kind;
        Vector2 pixel;
    };
    void plan(Engine& engine);
    // Whether the blade in play lies across one of targets_ (so it is waiting to cut it).
    bool bladeWaiting(const Object& blade) const;

    struct Target {
        Vector2 at;       // x, y on the blade plane
        double arrival;   // game seconds until its front reaches the blade's reach
    };
    std::vector<Step> steps_;   // the swipe under way, in order
    std::vector<Target> targets_;   // kept between frames: watching allocates nothing
    std::vector<Vector2> chord_;
    int swipes_ = 0;
    bool pressSent_ = false;   // the swipe under way has pressed and not yet released
};
