// bench_plane_cut: the plane cut on the box (12 triangles) and on icospheres of 1,280 to 81,920
// triangles, for an axis plane and a tilted one, beside the bare pass that every cut must make (each
// vertex into the world and its signed distance), all in one run so the ratios can be read from it.
//   PlaneCutAxis/N, PlaneCutTilted/N: one cut of N triangles; counters allocs (per warm cut), out_tris
//   SignedDistancePass/N: the bare pass over the same mesh
//   PlaneCutFlatGrid/N: a tilted cut of a flat grid of N triangles, all facing alike (1,250 and 80,000:
//     the growth where every triangle has partners)
// A warm cut allocates only its output (four arrays per piece); more fails the program.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "budget.h"
#include "counting_allocator.h"
#include "slicing/cut_shapes.h"
#include "slicing/dvector3.h"
#include "slicing/plane_cut.h"

namespace {

// A cube in play: past the blade plane, turned, at the game's depth.
CutPose cubePose() {
    CutPose pose;
    pose.position = Vector3(0.8f, 1.2f, 55);
    pose.rotation = glm::normalize(Quaternion(0.92f, 0.21f, -0.27f, 0.18f));
    pose.scale = Vector3(1);
    return pose;
}

// The box for 12 triangles, an icosphere for the rest (1,280 * 4^k).
const MeshArrays& meshOf(std::int64_t triangles) {
    static std::map<std::int64_t, MeshArrays> meshes;
    auto found = meshes.find(triangles);
    if (found != meshes.end()) return found->second;
    int subdivisions = 3;
    while (20 * (std::int64_t{1} << (2 * subdivisions)) < triangles) ++subdivisions;
    return meshes.emplace(triangles, triangles == 12 ? boxMesh() : icosphereMesh(subdivisions)).first->second;
}

// The plane through the mesh's centre (shifted a little off the vertices): along the object's own x
// axis, or tilted against every axis.
Plane planeFor(const CutPose& pose, bool tilted) {
    const Vector3 local = tilted ? glm::normalize(Vector3(1, 0.37f, 0.21f)) : Vector3(1, 0, 0);
    const Vector3 n = pose.rotation * local;
    return Plane{n, -glm::dot(n, pose.position) + 0.0123f};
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

// glibc hands a freed block of more than a few megabytes back to the system (it trims the heap's top, or
// unmaps a block it mapped) and faults fresh zeroed pages in for the next one, so past some size every
// cut would also pay the kernel for its output's memory (a fifth of the 81,920 cut), which no smaller
// size pays. Keeping freed memory for reuse at every size makes the sizes comparable: the growth is then
// the cut's own.
void keepFreedMemory() {
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);   // glibc's largest
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        return true;
    }();
    (void)kept;
#endif
}

// A flat grid of about that many triangles (2 per square), all facing alike.
const MeshArrays& flatOf(std::int64_t triangles) {
    static std::map<std::int64_t, MeshArrays> meshes;
    auto found = meshes.find(triangles);
    if (found != meshes.end()) return found->second;
    const int quads = static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 2)));
    return meshes.emplace(triangles, flatGridMesh(quads)).first->second;
}

void runCut(benchmark::State& st, const MeshArrays& mesh, bool tilted) {
    keepFreedMemory();
    const CutPose pose = cubePose();
    const Plane plane = planeFor(pose, tilted);
    PlaneCutState cut;
    // Warm the working lists, then count what a warm cut allocates.
    for (int i = 0; i < 3; ++i) {
        cut.returnBool = cut.returnBool2 = cut.returnBool3 = false;
        benchmark::DoNotOptimize(cutMeshByPlane(mesh, pose, plane, cut));
    }
    const long long before = gAllocations.load();
    std::size_t triangles = 0;
    bool retried = false;
    // The pieces outlive their cut, as in the game, so a cut does not simply get back the memory (still in
    // cache) of the pieces it replaces.
    std::array<PlaneCutResult, 4> alive;
    std::size_t next = 0;
    for (auto _ : st) {
        cut.returnBool = cut.returnBool2 = cut.returnBool3 = false;
        PlaneCutResult& r = alive[next++ % alive.size()];
        r = cutMeshByPlane(mesh, pose, plane, cut);
        triangles = r.posTriangles + r.negTriangles;
        retried = r.retried;
        benchmark::DoNotOptimize(r);
    }
    const double allocs = static_cast<double>(gAllocations.load() - before) / static_cast<double>(st.iterations());
    st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(mesh.indices.size() / 3));
    st.counters["allocs"] = allocs;
    st.counters["out_tris"] = static_cast<double>(triangles);
    st.SetComplexityN(st.range(0));
    if (retried) breakBudget(st, "the benchmark plane takes the retry: it measures the wrong thing");
    // Two pieces, four arrays each.
    if (allocs > 8) breakBudget(st, "a warm cut allocated beyond its output (" + std::to_string(allocs) + " per cut)");
}

void BM_PlaneCutAxis(benchmark::State& st) { runCut(st, meshOf(st.range(0)), false); }
void BM_PlaneCutTilted(benchmark::State& st) { runCut(st, meshOf(st.range(0)), true); }
void BM_PlaneCutFlatGrid(benchmark::State& st) { runCut(st, flatOf(st.range(0)), true); }

void BM_SignedDistancePass(benchmark::State& st) {
    const MeshArrays& mesh = meshOf(st.range(0));
    const CutPose pose = cubePose();
    const Plane plane = planeFor(pose, false);
    for (auto _ : st) {
        double s = signedDistancePass(mesh, pose, plane);
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(mesh.indices.size() / 3));
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
    for (const std::int64_t n : {12, 1280, 5120, 20480, 81920}) b->Arg(n);
}

}  // namespace

BENCHMARK(BM_SignedDistancePass)->Apply(sizes)->Name("SignedDistancePass");
BENCHMARK(BM_PlaneCutAxis)->Apply(sizes)->Name("PlaneCutAxis");
BENCHMARK(BM_PlaneCutTilted)->Apply(sizes)->Name("PlaneCutTilted");
BENCHMARK(BM_PlaneCutFlatGrid)->Unit(benchmark::kMicrosecond)->Arg(1250)->Arg(80000)->Name("PlaneCutFlatGrid");

CLEAVE_BENCHMARK_MAIN();
