// The plane cut's behaviour: the pieces it makes, its reduction and retry, and the input it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/cut_checks.h"
#include "slicing/cut_shapes.h"
#include "slicing/plane_cut.h"

namespace {

Plane planeOf(Vector3 normal, float distance) { return Plane{glm::normalize(normal), distance}; }

// The local plane n.p + d = 0 as a world plane for an object at `pose` with a uniform scale.
Plane worldPlane(const CutPose& pose, const Plane& local) {
    const Vector3 n = pose.rotation * local.normal;
    return Plane{n, local.distance * pose.scale.x - glm::dot(n, pose.position)};
}

MeshArrays meshOf(const std::vector<Vector3>& corners) {
    MeshArrays mesh;
    for (const Vector3& p : corners) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(Vector3(0, 0, 1));
        mesh.uvs.push_back(Vector2(p.x, p.y));
        mesh.indices.push_back(static_cast<std::uint32_t>(mesh.indices.size()));
    }
    return mesh;
}

struct BoxCase {
    const char* name;
    Plane plane;   // in the box's own coordinates
    std::size_t pos, neg;
};

TEST(PlaneCutBox, EachPlaneGivesClosedPiecesWithTheExpectedTriangles) {
    const float r3 = std::sqrt(3.0f);
    const BoxCase cases[] = {
        {"x = 0", planeOf({1, 0, 0}, 0), 12, 12},
        {"x + y + z = 0.5, through three corners", Plane{glm::normalize(Vector3(1, 1, 1)), -0.5f / r3}, 4, 10},
        {"x = y, through two edges", planeOf({1, -1, 0}, 0), 8, 8},
        {"x = -0.5, through a face", planeOf({1, 0, 0}, 0.5f), 12, 0},
        {"x = 2, missing the box", planeOf({1, 0, 0}, -2), 0, 12},
    };
    CutPose moved;
    moved.position = Vector3(1.5f, -2, 55);
    moved.rotation = glm::normalize(Quaternion(0.9f, 0.2f, -0.3f, 0.1f));
    moved.scale = Vector3(2);
    std::mt19937 random(3);
    PlaneCutState state;
    for (const BoxCase& c : cases)
        for (int order = 0; order < 8; ++order)
            for (const CutPose& pose : {CutPose{}, moved}) {
                const MeshArrays box = order == 0 ? boxMesh() : shuffledTriangles(boxMesh(), random);
                state = PlaneCutState{};
                const PlaneCutResult r = cutMeshByPlane(box, pose, worldPlane(pose, c.plane), state);
                const std::string label = std::string(c.name) + ", order " + std::to_string(order) +
                                          (pose.position == Vector3(0) ? "" : ", moved");
                ASSERT_TRUE(r.produced()) << label;
                EXPECT_EQ(r.posTriangles, c.pos) << label;
                EXPECT_EQ(r.negTriangles, c.neg) << label;
                double volume = 0;
                for (const MeshArrays* piece : {&r.positive, &r.negative}) {
                    if (piece->indices.empty()) continue;
                    EXPECT_EQ(closednessProblem(*piece), "") << label;
                    EXPECT_GT(signedVolume(*piece), 0) << label;
                    volume += signedVolume(*piece);
                }
                EXPECT_NEAR(volume, 1.0, 1e-5) << label;
                EXPECT_FALSE(state.returnBool3) << label;
            }
}

TEST(PlaneCutBox, XZeroGivesTheWholeFaceFourReducedHalfFacesAndATwoTriangleCap) {
    PlaneCutState state;
    const Vector3 n(1, 0, 0);
    const PlaneCutResult r = cutMeshByPlane(boxMesh(), CutPose{}, Plane{n, 0}, state);
    struct Side { const MeshArrays* piece; Vector3 wholeFace, capNormal; };
    for (const Side& side : {Side{&r.positive, n, -n}, Side{&r.negative, -n, n}}) {
        int whole = 0, halves = 0;
        for (std::size_t t = 0; t < side.piece->indices.size(); t += 3) {
            const Vector3 normal = side.piece->normals[side.piece->indices[t]];
            whole += normal == side.wholeFace;
            halves += normal.x == 0;
        }
        EXPECT_EQ(whole, 2);
        EXPECT_EQ(halves, 8);   // four half faces of two triangles each
        EXPECT_EQ(capTriangles(*side.piece, side.capNormal), 2);
    }
}

TEST(PlaneCutTriangle, SplitsTheWorkedExampleExactlyAndAddsNoCap) {
    MeshArrays mesh;
    mesh.vertices = {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    mesh.uvs = {{0, 0}, {1, 0}, {1, 1}};
    mesh.normals = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.6f, 0, 0.8f}};
    mesh.indices = {0, 1, 2};
    PlaneCutState state;
    const PlaneCutResult r = cutMeshByPlane(mesh, CutPose{}, Plane{{1, 0, 0}, 0}, state);
    ASSERT_TRUE(r.produced());
    const Vector3 A(-1, 0, 0), B(1, 0, 0), C(1, 2, 0), D(0, 0, 0), E(0, 1, 0);
    const Vector3 nA = mesh.normals[0], nB = mesh.normals[1], nC = mesh.normals[2];
    // The lone vertex A is on the negative side: (D, E, A), the new points with A's normal.
    EXPECT_EQ(r.negative.vertices, (std::vector<Vector3>{D, E, A}));
    EXPECT_EQ(r.negative.uvs, (std::vector<Vector2>{{0.5f, 0}, {0.5f, 0.5f}, {0, 0}}));
    EXPECT_EQ(r.negative.normals, (std::vector<Vector3>{nA, nA, nA}));
    // (E, B, C) and (E, D, B), rebuilt by the reduction as (B, E, D) then (B, C, E).
    EXPECT_EQ(r.positive.vertices, (std::vector<Vector3>{B, E, D, B, C, E}));
    EXPECT_EQ(r.positive.uvs, (std::vector<Vector2>{{1, 0}, {0.5f, 0.5f}, {0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 0.5f}}));
    EXPECT_EQ(r.positive.normals, (std::vector<Vector3>{nB, nA, nA, nB, nC, nA}));
    EXPECT_EQ(r.positive.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(PlaneCutTriangle, AVertexOnThePlaneIsNotSplitOff) {
    // The first triangle has a corner on x = 0 and two on the positive side; the second lies below, so
    // the plane does cut the mesh. The first goes over whole, as its own three vertices, with no cut segment.
    const MeshArrays mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 1}, {-1, 1, 1}, {-2, 0, 1}});
    PlaneCutState state;
    const PlaneCutResult r = cutMeshByPlane(mesh, CutPose{}, Plane{{1, 0, 0}, 0}, state);
    ASSERT_TRUE(r.produced());
    EXPECT_EQ(r.positive.vertices, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(r.positive.uvs, (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(r.negTriangles, 1u);
}

TEST(PlaneCutCap, KeepsThePlanesWorldNormalAndZeroUvOnARotatedScaledObject) {
    CutPose pose;
    pose.position = Vector3(3, 1, 55);
    pose.rotation = glm::angleAxis(0.7f, glm::normalize(Vector3(1, 2, 3)));
    pose.scale = Vector3(1.5f, 0.5f, 2);
    const Plane plane{glm::normalize(Vector3(0.3f, 1, 0.2f)), -glm::dot(glm::normalize(Vector3(0.3f, 1, 0.2f)), pose.position)};
    PlaneCutState state;
    const PlaneCutResult r = cutMeshByPlane(boxMesh(), pose, plane, state);
    ASSERT_TRUE(r.produced());
    EXPECT_GE(capTriangles(r.positive, -plane.normal), 1);
    EXPECT_GE(capTriangles(r.negative, plane.normal), 1);
    EXPECT_EQ(closednessProblem(r.positive), "");
    EXPECT_EQ(closednessProblem(r.negative), "");
    EXPECT_NEAR(signedVolume(r.positive) + signedVolume(r.negative), 1.0, 1e-5);
}

// The game's cube: scale 0.25 at the blade plane's depth, spinning, cut by a swipe plane (normal in the
// screen plane) through a point near its centre. Far from the origin a float round trip between world
// and local space would add noise of the order of the tolerance: the cut must not feel it. Planes that
// graze a corner (within 1e-4) are left out: there the reduction's own rules (the one-pass duplicate
// removal, the absolute parallelism tolerance on edges a thousandth long) decide, at any pose.
TEST(PlaneCutGamePose, SwipePlanesGiveClosedPiecesOnTheSwipeAndHardlyEverRetry) {
    std::mt19937 random(14);
    std::uniform_real_distribution<float> lane(-2.5f, 2.5f), row(0.0f, 3.0f), angle(0.0f, 6.2831853f), off(-0.11f, 0.11f);
    PlaneCutState state;
    int retried = 0;
    for (int k = 0; k < 1000; ++k) {
        CutPose pose;
        pose.position = Vector3(lane(random), row(random), 55);
        pose.rotation = randomRotation(random);
        pose.scale = Vector3(0.25f);
        const float a = angle(random);
        const Vector3 n(std::cos(a), std::sin(a), 0);
        const Plane plane{n, -glm::dot(n, pose.position) + off(random)};
        const LocalPlane local = localPlaneOf(pose, plane);
        bool grazes = false;
        for (const Vector3& v : boxMesh().vertices) grazes = grazes || std::abs(DVector3::Dot(local.normal, DVector3(v)) + local.distance) < 1e-4;
        if (grazes) continue;
        state = PlaneCutState{};
        const PlaneCutResult r = cutMeshByPlane(boxMesh(), pose, plane, state);
        const std::string label = "cut " + std::to_string(k);
        ASSERT_TRUE(r.produced()) << label;
        EXPECT_FALSE(state.returnBool3) << label;
        retried += r.retried ? 1 : 0;
        for (const MeshArrays* piece : {&r.positive, &r.negative}) {
            EXPECT_EQ(closednessProblem(*piece), "") << label;
            if (r.retried) continue;
            // The cut lies on the swipe: every cap corner, in the world, on the swipe plane.
            for (std::size_t v = 0; v < piece->vertices.size(); ++v) {
                if (piece->uvs[v] != Vector2(0) || (piece->normals[v] != n && piece->normals[v] != -n)) continue;
                const Vector3 w = pose.position + pose.rotation * (pose.scale * piece->vertices[v]);
                EXPECT_NEAR(glm::dot(n, w) + plane.distance, 0.0f, 2e-5f) << label;
            }
        }
    }
    EXPECT_LE(retried, 10);
}

// Two triangles facing +z that share no edge: one set, but not one simple polygon.
MeshArrays twoApart(float nearFrom, float nearTo) {
    return meshOf({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {nearFrom, 0, 0}, {nearTo, 0, 0}, {nearTo, 1, 0}});
}

struct RetryCase {
    const char* name;
    MeshArrays mesh;
    Plane plane;
    std::size_t pos, neg;
    bool retried;            // the pieces come from the shifted plane
    bool returnBool, returnBool2, returnBool3;
};

TEST(PlaneCutRetry, AFailedSetRetriesOnceWithTheShiftedPlaneOrGivesUp) {
    const Vector3 side = glm::normalize(Vector3(1, -1, 0));
    const RetryCase cases[] = {
        // The retry at x = 0.52 separates the two: it makes the only pair.
        {"x = 0.5", twoApart(0.505f, 0.51f), Plane{{1, 0, 0}, -0.5f}, 1, 1, true, true, true, false},
        // At x = 0.12 both still lie on one side: the retry gives up, the first attempt goes on unreduced.
        {"x = 0.1", twoApart(0.505f, 0.51f), Plane{{1, 0, 0}, -0.1f}, 2, 0, false, false, false, true},
        // A normal across (1, 1, 1) does not move: the retry fails the same way.
        {"normal across (1,1,1)", twoApart(0.505f, 0.51f), Plane{side, 3 / std::sqrt(2.0f)}, 2, 0, false, false, false, true},
        // A set whose outline never settles in fan order takes the same path.
        {"looping fan set", meshOf({{-1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, -1, 0}}),
         Plane{{0, 0, 1}, 1}, 3, 0, false, false, false, true},
    };
    for (const RetryCase& c : cases) {
        PlaneCutState state;
        const PlaneCutResult r = cutMeshByPlane(c.mesh, CutPose{}, c.plane, state);
        ASSERT_TRUE(r.produced()) << c.name;
        EXPECT_EQ(r.posTriangles, c.pos) << c.name;
        EXPECT_EQ(r.negTriangles, c.neg) << c.name;
        EXPECT_EQ(r.retried, c.retried) << c.name;
        EXPECT_EQ(state.returnBool, c.returnBool) << c.name;
        EXPECT_EQ(state.returnBool2, c.returnBool2) << c.name;
        EXPECT_EQ(state.returnBool3, c.returnBool3) << c.name;
        if (c.retried) {
            EXPECT_EQ(r.plane.normal, c.plane.normal) << c.name;
            EXPECT_FLOAT_EQ(r.plane.distance, -0.52f) << c.name;
        } else {
            EXPECT_EQ(r.plane.distance, c.plane.distance) << c.name;
        }
    }
}

TEST(PlaneCutRetry, OppositeFacesAreNeverOneSet) {
    const MeshArrays mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    PlaneCutState state;
    const PlaneCutResult r = cutMeshByPlane(mesh, CutPose{}, Plane{{1, 0, 0}, 5}, state);
    ASSERT_TRUE(r.produced());
    EXPECT_EQ(r.positive.vertices, mesh.vertices);
    EXPECT_FALSE(state.returnBool2);
}

TEST(PlaneCutRetry, ASetThatCollapsesBelowThreePointsFailsInsteadOfDeletingTriangles) {
    // A quad 1e-5 across: its outline points all lie within sqrt(delta) of each other.
    const float s = 1e-5f;
    const MeshArrays mesh = meshOf({{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, 0, 0}, {s, s, 0}, {0, s, 0}});
    PlaneCutState state;
    const PlaneCutResult r = cutMeshByPlane(mesh, CutPose{}, Plane{{1, 0, 0}, 5}, state);
    ASSERT_TRUE(r.produced());
    EXPECT_EQ(r.positive.vertices, mesh.vertices);
    EXPECT_TRUE(state.returnBool3);
}

TEST(PlaneCutCap, AnOutlineThatNeverSettlesGetsNoCap) {
    // Three triangles, each with one corner above z = 0, cut into the segments (-1,0)-(0,1), (1,0)-(0,-1)
    // and (0,0)-(-1,0): after deduplication the outline is the looping fan example.
    const MeshArrays mesh = meshOf({
        {-0.5f, 0.5f, 1}, {-1.5f, -0.5f, -1}, {0.5f, 1.5f, -1},
        {0.5f, -0.5f, 1}, {1.5f, 0.5f, -1}, {-0.5f, -1.5f, -1},
        {-0.5f, 0.25f, 1}, {0.5f, -0.25f, -1}, {-1.5f, -0.25f, -1},
    });
    PlaneCutState state;
    const PlaneCutResult r = cutMeshByPlane(mesh, CutPose{}, Plane{{0, 0, 1}, 0}, state);
    ASSERT_TRUE(r.produced());
    EXPECT_EQ(capTriangles(r.positive, Vector3(0, 0, -1)), 0);
    EXPECT_EQ(capTriangles(r.negative, Vector3(0, 0, 1)), 0);
    EXPECT_EQ(r.posTriangles, 3u);
    EXPECT_EQ(r.negTriangles, 6u);
}

struct BadCase {
    const char* name;
    CutStatus status;
    void (*spoil)(MeshArrays&, CutPose&, Plane&);
};

TEST(PlaneCutInput, BadPlanesMeshesAndPosesMakeNoPiecesAndLeaveTheFlags) {
    const BadCase cases[] = {
        {"zero normal", CutStatus::BadPlane, [](MeshArrays&, CutPose&, Plane& p) { p.normal = Vector3(0); }},
        {"tiny normal", CutStatus::BadPlane, [](MeshArrays&, CutPose&, Plane& p) { p.normal = Vector3(1e-5f, 0, 0); }},
        {"NaN normal", CutStatus::BadPlane, [](MeshArrays&, CutPose&, Plane& p) { p.normal.y = NAN; }},
        {"infinite distance", CutStatus::BadPlane, [](MeshArrays&, CutPose&, Plane& p) { p.distance = INFINITY; }},
        {"short normals", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.normals.pop_back(); }},
        {"short uvs", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.uvs.resize(3); }},
        {"index count not a multiple of 3", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.indices.push_back(0); }},
        {"index out of range", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.indices[7] = 24; }},
        {"NaN position", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.vertices[5].z = NAN; }},
        {"infinite position", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.vertices[0].x = -INFINITY; }},
        // The checks run over eight values at a time: the last ones, past the last full eight, count too.
        {"last index out of range", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.indices.back() = 24; }},
        {"largest index", CutStatus::BadMesh, [](MeshArrays& m, CutPose&, Plane&) { m.indices[3] = 0xFFFFFFFFu; }},
        {"NaN in an unused last position", CutStatus::BadMesh,
         [](MeshArrays& m, CutPose&, Plane&) {
             m.vertices.emplace_back(0, 0, NAN);
             m.normals.emplace_back(0, 0, 1);
             m.uvs.emplace_back(0, 0);
         }},
        {"zero scale", CutStatus::BadPose, [](MeshArrays&, CutPose& c, Plane&) { c.scale.y = 0; }},
        {"NaN rotation", CutStatus::BadPose, [](MeshArrays&, CutPose& c, Plane&) { c.rotation.w = NAN; }},
        {"infinite position of the object", CutStatus::BadPose, [](MeshArrays&, CutPose& c, Plane&) { c.position.x = INFINITY; }},
    };
    for (const BadCase& c : cases) {
        MeshArrays mesh = boxMesh();
        CutPose pose;
        Plane plane{{1, 0, 0}, 0};
        c.spoil(mesh, pose, plane);
        PlaneCutState state;
        state.returnBool3 = true;   // left from an earlier cut: must stay as it is
        const PlaneCutResult r = cutMeshByPlane(mesh, pose, plane, state);
        EXPECT_FALSE(r.produced()) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(r.positive.vertices.empty() && r.negative.vertices.empty()) << c.name;
        EXPECT_FALSE(state.returnBool || state.returnBool2) << c.name;
        EXPECT_TRUE(state.returnBool3) << c.name;
    }
}

TEST(PlaneCutInput, AnEmptyMeshGivesTwoEmptyPieces) {
    PlaneCutState state;
    const PlaneCutResult r = cutMeshByPlane(MeshArrays{}, CutPose{}, Plane{{1, 0, 0}, 0}, state);
    EXPECT_TRUE(r.produced());
    EXPECT_EQ(r.posTriangles + r.negTriangles, 0u);
}

}  // namespace
