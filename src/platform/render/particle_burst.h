// particle_burst.h: a one-shot burst: N particles leave the object's position at once, in random
// directions, fly in world space while fading out, and the object is removed when the last one dies.
// It runs on game time (the scaled frame time), so it stands still while the time scale is 0.
// The backend draws each live particle as a camera-facing square of `size` world units, with the
// settings' picture on it when there is one (a soft round dot), else plain.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/picture.h"

struct Particle {
    Vector3 position{0, 0, 0};   // world
    Vector3 velocity{0, 0, 0};   // world units per second
    float age = 0;               // seconds of game time since the burst
    float lifetime = 1;          // it dies once its age reaches this
    float size = 0.1f;           // world units, the side of its square
    Color32 color;               // the start colour, its alpha fading linearly to 0 over the lifetime
};

struct ParticleBurstSettings {
    int count = 24;
    float minSpeed = 1, maxSpeed = 3;               // units per second, uniform in the range
    float minLifetime = 0.4f, maxLifetime = 0.8f;   // seconds of game time, uniform in the range
    float size = 0.1f;
    Color32 color{255, 255, 255, 255};
    Vector3 gravity{0, 0, 0};                       // added to every velocity, per second
    Vector3 spread{1, 1, 1};                        // scales each direction per axis: (1, 1, 0.2) keeps a
                                                    // burst near its plane, away from a camera close by
    std::shared_ptr<const Picture> texture;         // drawn on each particle; none: a plain square
    std::uint32_t seed = 0;                         // 0: the next seed of a process-wide sequence
};

class ParticleBurst : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    // Read when the burst goes off, before its first step or frame: a template or the code that
    // adds the component sets them right away.
    ParticleBurstSettings settings;

    const std::vector<Particle>& particles() const { return particles_; }   // the live ones
    bool fired() const { return fired_; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    std::vector<Particle> particles_;
    bool fired_ = false;
    bool removing_ = false;
};
