// Physics per fixed step: integration, broadphase, exact box tests and trigger entries, for scenes of
// 1,000 and 10,000 colliders at the same density (so the pairs per collider stay about the same and the
// growth shows the broadphase: close to n log n). Counters: heap allocations per steady step, the
// overlapping trigger pairs, and the entries delivered per step.
#include <benchmark/benchmark.h>

#include "budget.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"

namespace {
std::atomic<long long> gAllocations{0};

// Out of line, so the compiler does not pair the inlined malloc and free across the replaced operators.
[[gnu::noinline]] void* allocate(std::size_t size) {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void release(void* p) { std::free(p); }
}  // namespace

// Every heap allocation of the program is counted.
void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }

namespace {

class EntryCounter : public Component {
public:
    static inline long long entries = 0;

protected:
    void onTriggerEnter(Collider&) override { ++entries; }
};

// n boxes, one in ten a trigger (a thin turned blade), the rest moving cubes. Three layouts at a density
// that does not change with n:
//   lanes: the game's shape, cubes in nine lanes spread along z as a chart spreads them in time;
//   cloud: a cube of space filled evenly, the hard case for a sweep along one axis;
//   clusters: clumps of 50 boxes a few units across, scattered through the cloud's cube.
enum class Layout { Lanes = 0, Cloud = 1, Clusters = 2 };

void buildScene(Scene& s, int n, Layout layout) {
    std::mt19937 random(7);
    const float side = 4.0f * std::cbrt(static_cast<float>(n));
    std::uniform_real_distribution<float> unit(0, 1), speed(-3, 3), angle(0, 180);
    std::uniform_int_distribution<int> lane(-1, 1);
    std::normal_distribution<float> spread(0, 1.5f);
    Vector3 cluster(0);
    for (int i = 0; i < n; ++i) {
        Object& o = s.createObject("Box");
        if (layout == Layout::Clusters && i % 50 == 0)
            cluster = Vector3(unit(random), unit(random), unit(random)) * side;
        Vector3 at;
        switch (layout) {
            case Layout::Lanes:
                at = Vector3(lane(random), lane(random), unit(random) * 0.5f * static_cast<float>(n));
                break;
            case Layout::Cloud: at = Vector3(unit(random), unit(random), unit(random)) * side; break;
            case Layout::Clusters: at = cluster + Vector3(spread(random), spread(random), spread(random)); break;
        }
        o.transform().setPosition(at);
        BoxCollider& c = o.add<BoxCollider>();
        o.add<EntryCounter>();
        if (i % 10 == 0) {
            c.setTrigger(true);
            o.transform().setRotation(eulerDegrees(0, 0, angle(random)));
            o.transform().setLocalScale(Vector3(3, 0.05f, 0.05f));   // a blade
            continue;
        }
        o.transform().setLocalScale(Vector3(0.5f));
        Body& b = o.add<Body>();
        b.setUseGravity(false);
        b.setVelocity(layout == Layout::Lanes ? Vector3(0, 0, speed(random)) : Vector3(speed(random), 0, 0));
        b.setAngularVelocity(Vector3(0, 1, 0));
    }
}

void runSteps(benchmark::State& state, bool wholeFrame, Layout layout) {
    const int n = static_cast<int>(state.range(0));
    EngineConfig config;
    config.ticksPerSecond = Engine::kStepsPerSecond;   // one fixed step per frame
    Engine engine(config);
    PhysicsWorld& world = engine.addModule<PhysicsWorld>();
    engine.registerScene("Bench", [n, layout](Scene& s) { buildScene(s, n, layout); });
    engine.start("Bench");

    std::vector<Body*> bodies;
    engine.scene().findAll(bodies);
    auto swing = [&bodies, steps = 0]() mutable {
        // Back and forth, so pairs keep starting and ending and the density stays the same.
        if (++steps % 50 == 0)
            for (Body* b : bodies) b->setVelocity(-b->velocity());
    };
    // Grows every buffer to its steady size. Clusters take longer: their turning cubes keep finding
    // new pair counts for a while.
    const int warmUp = layout == Layout::Clusters ? 3000 : 300;
    for (int i = 0; i < warmUp; ++i) {
        swing();
        engine.runFrame(1);
    }

    EntryCounter::entries = 0;
    const long long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        swing();
        if (wholeFrame)
            engine.runFrame(1);
        else
            world.physicsStep(engine, Engine::kFixedStep);
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(gAllocations.load() - allocationsBefore) / steps;
    state.counters["pairs"] = static_cast<double>(world.overlappingPairs());
    state.counters["entries_per_step"] = static_cast<double>(EntryCounter::entries) / 2 / steps;
    state.SetComplexityN(n);
}


void BM_PhysicsStepLanes(benchmark::State& state) { runSteps(state, false, Layout::Lanes); }
void BM_PhysicsStepCloud(benchmark::State& state) { runSteps(state, false, Layout::Cloud); }
void BM_PhysicsStepClusters(benchmark::State& state) { runSteps(state, false, Layout::Clusters); }
void BM_FrameWithPhysics(benchmark::State& state) { runSteps(state, true, Layout::Lanes); }

// PhysicsStepCloud/1000 and /10000 and the like: the ratio of the two shows the broadphase's growth.
void sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
    for (int n : {1000, 10000}) b->Arg(n);
}

}  // namespace

BENCHMARK(BM_PhysicsStepLanes)->Apply(sizes)->Name("PhysicsStepLanes");
BENCHMARK(BM_PhysicsStepCloud)->Apply(sizes)->Name("PhysicsStepCloud");
BENCHMARK(BM_PhysicsStepClusters)->Apply(sizes)->Name("PhysicsStepClusters");
BENCHMARK(BM_FrameWithPhysics)->Apply(sizes)->Name("FrameWithPhysics");

CLEAVE_BENCHMARK_MAIN();
