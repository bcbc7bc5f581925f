#include "platform/render/particle_burst.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/engine.h"

namespace {

// A small generator of our own (splitmix64): the same seed gives the same burst with any standard
// library, which the distributions of <random> do not promise.
struct BurstRandom {
    std::uint64_t state;

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }   // [0, 1)
    float between(float a, float b) { return a + (b - a) * unit(); }
};

std::uint32_t nextSeed() {
    static std::atomic<std::uint32_t> sequence{0};
    return sequence.fetch_add(1, std::memory_order_relaxed) * 2654435761u + 1;
}

std::uint8_t fadedAlpha(std::uint8_t start, float age, float lifetime) {
    float left = 1 - age / lifetime;
    if (!(left > 0)) return 0;   // NaN too
    left = std::min(left, 1.0f);
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(start) * left));
}

}  // namespace

void ParticleBurst::onStart() {
    if (fired_) return;
    fired_ = true;
    const ParticleBurstSettings& s = settings;
    BurstRandom random{s.seed != 0 ? s.seed : nextSeed()};
    const Vector3 origin = transform().position();
    const int count = std::max(s.count, 0);
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Uniform over the sphere: z uniform in [-1, 1], the angle around z uniform.
        const float z = random.between(-1, 1);
        const float around = random.between(0, 6.28318531f);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const Vector3 direction = Vector3(r * std::cos(around), r * std::sin(around), z) * s.spread;
        Particle p;
        p.position = origin;
        p.velocity = direction * random.between(s.minSpeed, s.maxSpeed);
        p.lifetime = random.between(s.minLifetime, s.maxLifetime);
        p.size = s.size;
        p.color = s.color;
        particles_.push_back(p);
    }
}

void ParticleBurst::onFrame() {
    const float dt = object().scene().engine().deltaTime();
    if (dt > 0) {
        for (Particle& p : particles_) {
            p.age += dt;
            p.velocity += settings.gravity * dt;
            p.position += p.velocity * dt;
            p.color.a = fadedAlpha(settings.color.a, p.age, p.lifetime);
        }
        // A lifetime of 0 or less (or NaN) dies at the first step of time.
        std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });
    }
    if (fired_ && particles_.empty() && !removing_) {
        removing_ = true;
        object().scene().remove(object());
    }
}
