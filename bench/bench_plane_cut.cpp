// bench_plane_cut: the plane cut on the box and the icosphere, against a bare pass that reads every
// vertex and computes its signed distance (same binary, same run). Reports the time per cut, triangles
// per second, allocations per warm cut (a counting allocator replaces the global one) and the ratio.
#include <benchmark/benchmark.h>

#include <array>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>

#include "slicing/cut_shapes.h"
#include "slicing/dvector3.h"
#include "slicing/plane_cut.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

// The replacements pair malloc with free themselves; GCC cannot see that through the replaced operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// A cube in play: past the blade plane, turned, at the game's depth.
CutPose cubePose() {
    CutPose pose;
    pose.position = Vector3(0.8f, 1.2f, 55);
    pose.rotation = glm::normalize(Quaternion(0.92f, 0.21f, -0.27f, 0.18f));
    pose.scale = Vector3(1);
    return pose;
}

Plane throughCentre(const CutPose& pose, Vector3 normal, float offset) {
    const Vector3 n = glm::normalize(normal);
    return Plane{n, -glm::dot(n, pose.position) + offset};
}

// What every cut must do at least: bring each vertex into the world and take its signed distance.
double signedDistancePass(const MeshArrays& mesh, const CutPose& pose, const Plane& plane) {
    const DVector3 n(plane.normal);
    double sum = 0;
    for (const Vector3& p : mesh.vertices) {
        const Vector3 w = pose.position + pose.rotation * (pose.scale * p);
        sum += DVector3::Dot(n, DVector3(w)) + plane.distance;
    }
    return sum;
}

double passNanoseconds(const MeshArrays& mesh, const CutPose& pose, const Plane& plane) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const int reps = 20000;
        const auto start = Clock::now();
        for (int i = 0; i < reps; ++i) {
            double s = signedDistancePass(mesh, pose, plane);
            benchmark::DoNotOptimize(s);
        }
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / reps);
    }
    return best;
}

void runCut(benchmark::State& st, const MeshArrays& mesh, const CutPose& pose, const Plane& plane) {
    PlaneCutState cut;
    // Warm the working lists, then count what a warm cut allocates.
    for (int i = 0; i < 3; ++i) {
        cut.returnBool = cut.returnBool2 = cut.returnBool3 = false;
        benchmark::DoNotOptimize(cutMeshByPlane(mesh, pose, plane, cut));
    }
    using Clock = std::chrono::steady_clock;
    const std::size_t before = allocations.load();
    const auto start = Clock::now();
    std::size_t triangles = 0;
    // The pieces outlive their cut, as in the game, so the allocator is not handed back the same memory
    // at once (glibc would give it back to the system and fault it in again on every cut).
    std::array<PlaneCutResult, 8> alive;
    std::size_t next = 0;
    for (auto _ : st) {
        cut.returnBool = cut.returnBool2 = cut.returnBool3 = false;
        PlaneCutResult& r = alive[next++ % alive.size()];
        r = cutMeshByPlane(mesh, pose, plane, cut);
        triangles = r.posTriangles + r.negTriangles;
        benchmark::DoNotOptimize(r);
    }
    const double cutNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(st.iterations());
    const double allocs = static_cast<double>(allocations.load() - before) / static_cast<double>(st.iterations());
    const double pass = passNanoseconds(mesh, pose, plane);
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * (mesh.indices.size() / 3)));
    st.counters["cut_ns"] = cutNs;
    st.counters["pass_ns"] = pass;
    st.counters["ratio"] = cutNs / pass;
    st.counters["allocs"] = allocs;
    st.counters["out_tris"] = static_cast<double>(triangles);
}

void BM_CutBoxX0(benchmark::State& st) {
    const CutPose pose = cubePose();
    const Vector3 right = pose.rotation * Vector3(1, 0, 0);
    runCut(st, boxMesh(), pose, Plane{right, -glm::dot(right, pose.position)});
}

void BM_CutBoxOblique(benchmark::State& st) {
    const CutPose pose = cubePose();
    runCut(st, boxMesh(), pose, throughCentre(pose, Vector3(1, 0.6f, 0.3f), 0.05f));
}

void BM_CutIcosphere(benchmark::State& st) {
    const MeshArrays sphere = icosphereMesh(3);
    const CutPose pose = cubePose();
    const Plane plane = throughCentre(pose, Vector3(1, 0.37f, 0.21f), 0);
    // The plane must meet no vertex, or the cut would measure the on-plane rules instead.
    for (const Vector3& v : sphere.vertices) {
        const Vector3 w = pose.position + pose.rotation * v;
        if (std::abs(glm::dot(plane.normal, w) + plane.distance) < 1e-4f) {
            st.SkipWithError("the icosphere plane meets a vertex");
            return;
        }
    }
    runCut(st, sphere, pose, plane);
}

BENCHMARK(BM_CutBoxX0);
BENCHMARK(BM_CutBoxOblique);
BENCHMARK(BM_CutIcosphere);

}  // namespace

BENCHMARK_MAIN();
