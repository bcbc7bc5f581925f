// The fast cut must give the reference's result to the bit: same pieces, same order, same flags.
#include <gtest/gtest.h>

#include <random>

#include "support/cut_checks.h"
#include "reference_cut.h"
#include "slicing/cut_shapes.h"

namespace {

struct Flags {
    bool returnBool, returnBool2, returnBool3;
    friend bool operator==(const Flags&, const Flags&) = default;
};
Flags flagsOf(const PlaneCutState& s) { return {s.returnBool, s.returnBool2, s.returnBool3}; }

Vector3 randomUnit(std::mt19937& random) {
    std::normal_distribution<float> gauss;
    return glm::normalize(Vector3(gauss(random), gauss(random), gauss(random)));
}

CutPose randomPose(std::mt19937& random) {
    CutPose pose;
    switch (random() % 4) {
    case 0: return pose;   // identity: local = world, many exact ties
    case 1: pose.rotation = randomRotation(random); return pose;
    case 2: {
        std::uniform_real_distribution<float> place(-60, 60);
        pose.position = Vector3(place(random), place(random), place(random));
        pose.rotation = randomRotation(random);
        pose.scale = Vector3(std::uniform_real_distribution<float>(0.3f, 3)(random));
        return pose;
    }
    default: {
        std::uniform_real_distribution<float> size(0.2f, 3);
        pose.position = Vector3(0, 0, 55);
        pose.rotation = randomRotation(random);
        pose.scale = Vector3(size(random), -size(random), size(random));
        return pose;
    }
    }
}

Vector3 worldOf(const CutPose& pose, const Vector3& p) { return pose.position + pose.rotation * (pose.scale * p); }

// Planes that meet the mesh in every way that matters: anywhere, through a vertex, through an edge
// direction, axis-aligned at exact offsets.
Plane randomPlane(const MeshArrays& mesh, const CutPose& pose, std::mt19937& random) {
    const auto vertex = [&] { return worldOf(pose, mesh.vertices[random() % mesh.vertices.size()]); };
    const Vector3 centre = worldOf(pose, Vector3(0));
    Plane plane;
    switch (random() % 6) {
    case 5: {
        // Just off a vertex, by about the tolerance: cut points land within sqrt(delta) of it (in local
        // units once scaled) without being snapped onto it.
        plane.normal = randomUnit(random);
        const float off = std::uniform_real_distribution<float>(1e-5f, 2e-4f)(random) * (random() % 2 ? 1.0f : -1.0f);
        plane.distance = -glm::dot(plane.normal, vertex()) + off;
        break;
    }
    case 0: {
        plane.normal = randomUnit(random);
        const float reach = glm::length(pose.scale) * 0.6f;
        plane.distance = -glm::dot(plane.normal, centre) + std::uniform_real_distribution<float>(-reach, reach)(random);
        break;
    }
    case 1:
        plane.normal = randomUnit(random);
        plane.distance = -glm::dot(plane.normal, vertex());
        break;
    case 2: {
        const Vector3 a = vertex(), b = vertex();
        const Vector3 n = glm::cross(a - b, randomUnit(random));
        plane.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : randomUnit(random);
        plane.distance = -glm::dot(plane.normal, a);
        break;
    }
    case 3: {
        const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
        plane.normal = pose.rotation * axes[random() % 6];
        plane.distance = -glm::dot(plane.normal, centre) + 0.25f * static_cast<float>(static_cast<int>(random() % 9) - 4);
        break;
    }
    default: {
        Vector3 n(static_cast<float>(static_cast<int>(random() % 3) - 1), static_cast<float>(static_cast<int>(random() % 3) - 1),
                  static_cast<float>(static_cast<int>(random() % 3) - 1));
        if (n == Vector3(0)) n = Vector3(1, 1, 1);
        plane.normal = pose.rotation * glm::normalize(n);
        plane.distance = -glm::dot(plane.normal, vertex());
        break;
    }
    }
    return plane;
}

// Triangles on a coarse lattice: coplanar sets, shared and collinear edges, duplicates and slivers,
// everything that provokes ties, NaN angles, failed checks and retries.
MeshArrays latticeSoup(std::mt19937& random) {
    MeshArrays mesh;
    const auto coordinate = [&] { return 0.5f * static_cast<float>(static_cast<int>(random() % 5) - 2); };
    const auto add = [&](const Vector3& p) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(Vector3(0, 0, 1));
        mesh.uvs.push_back(Vector2(p.x, p.y));
        mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size() - 1));
    };
    const int shapes = 1 + static_cast<int>(random() % 6);
    for (int t = 0; t < shapes; ++t) {
        const Vector3 a(coordinate(), coordinate(), coordinate()), b(coordinate(), coordinate(), coordinate()),
            c(coordinate(), coordinate(), coordinate());
        add(a);
        add(b);
        add(c);
        if (random() % 2) {   // a quad: a second triangle over the shared edge a-c
            add(a);
            add(c);
            add(c + a - b);
        }
    }
    return mesh;
}

struct Tally {
    std::size_t cuts = 0, produced = 0, retried = 0, gaveUp = 0;
};

// Cuts with both and compares; the fast state is reused from case to case, as MeshCut's would be.
void expectSameCut(const MeshArrays& mesh, const CutPose& pose, const Plane& plane, PlaneCutState& fast, Tally& run,
                   const std::string& label) {
    fast.returnBool = fast.returnBool2 = fast.returnBool3 = false;
    PlaneCutState reference;
    const PlaneCutResult a = cutMeshByPlane(mesh, pose, plane, fast);
    const PlaneCutResult b = referenceCut(mesh, pose, plane, reference);
    ++run.cuts;
    run.produced += a.produced();
    run.retried += a.retried;
    run.gaveUp += fast.returnBool3;
    const std::string difference = differenceBetween(a, b);
    ASSERT_EQ(difference, "") << label;
    ASSERT_EQ(flagsOf(fast), flagsOf(reference)) << label;
}

class CutMatchesReference : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CutMatchesReference, OnTheBoxUnderRandomPlanesPosesAndTriangleOrders) {
    std::mt19937 random(7);
    PlaneCutState state;
    state.scratch.smallSetSize = GetParam();
    const MeshArrays box = boxMesh();
    Tally run;
    for (int i = 0; i < 3000; ++i) {
        const MeshArrays mesh = i % 2 ? shuffledTriangles(box, random) : box;
        const CutPose pose = randomPose(random);
        const Plane plane = randomPlane(mesh, pose, random);
        expectSameCut(mesh, pose, plane, state, run, "box case " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(run.produced, 2500u);
}

TEST_P(CutMatchesReference, OnTheIcosphereUnderRandomPlanesAndPoses) {
    std::mt19937 random(11);
    PlaneCutState state;
    state.scratch.smallSetSize = GetParam();
    const MeshArrays sphere = icosphereMesh(3);
    Tally run;
    for (int i = 0; i < 1000; ++i) {
        const MeshArrays mesh = i % 4 == 0 ? shuffledTriangles(sphere, random) : sphere;
        const CutPose pose = randomPose(random);
        const Plane plane = randomPlane(mesh, pose, random);
        expectSameCut(mesh, pose, plane, state, run, "icosphere case " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(run.produced, 900u);
}

TEST_P(CutMatchesReference, OnLatticeTriangleSoupsThatFailAndRetry) {
    std::mt19937 random(13);
    PlaneCutState state;
    state.scratch.smallSetSize = GetParam();
    Tally run;
    for (int i = 0; i < 12000; ++i) {
        const MeshArrays mesh = latticeSoup(random);
        const CutPose pose = random() % 2 ? CutPose{} : randomPose(random);
        const Plane plane = randomPlane(mesh, pose, random);
        expectSameCut(mesh, pose, plane, state, run, "soup case " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
    // The soups exist to reach the retry and its giving up; make sure they still do.
    EXPECT_GT(run.retried, 20u);
    EXPECT_GT(run.gaveUp, 100u);
}

TEST_P(CutMatchesReference, OnFlatGridsWhereManyTrianglesFaceAlike) {
    // Every triangle shares its facing with all the others (and it lies on a corner of the facing
    // cells), so every one is crowded and each seed's candidates come from several cells at once.
    std::mt19937 random(17);
    PlaneCutState state;
    state.scratch.smallSetSize = GetParam();
    Tally run;
    for (int i = 0; i < 300; ++i) {
        const MeshArrays grid = flatGridMesh(2 + static_cast<int>(random() % 6));
        const MeshArrays mesh = i % 2 ? shuffledTriangles(grid, random) : grid;
        const CutPose pose = randomPose(random);
        const Plane plane = randomPlane(mesh, pose, random);
        expectSameCut(mesh, pose, plane, state, run, "flat grid case " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(run.produced, 250u);
}

// 24 is the cut's own threshold; 0 sends even the box's small sets through the hash grids.
INSTANTIATE_TEST_SUITE_P(SmallSetsPairwiseOrByGrid, CutMatchesReference, ::testing::Values(std::size_t{24}, std::size_t{0}));

}  // namespace
