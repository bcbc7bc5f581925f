// Meshes, the box primitive, materials on a renderer, and what a renderer hands the backend to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/render/box_mesh.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "support/headless.h"

namespace {

// Checks the box mesh for winding, closure and size, then a mesh's own validation and version
// numbers, and last what a renderer keeps as materials and offers for drawing. The box tests reach
// a position through the index list with corner, and weld turns positions into integer keys where
// faces repeat a corner. The mesh tests fill small arrays by hand. The renderer tests start a
// headless scene and edit the mesh between calls, because both the answer and the log lines follow
// the mesh's current version.
Vector3 corner(const Mesh& m, std::size_t triangle, int k) { return m.vertices()[m.indices()[triangle * 3 + k]]; }

// Positions welded to a grid of 1e-5, so corners shared by faces compare equal.
std::tuple<long, long, long> weld(Vector3 p) {
    // lround picks the nearest grid step, so 0.5 becomes 50000 and -0.5 becomes -50000. A tuple of
    // integers also has the ordering that std::map and std::sort need.
    return {std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
}

}  // namespace

// Each of the 6 faces has 4 vertices of its own, 24 in all, because one position needs a different
// normal on each face that meets there. Two triangles a face make 12.
TEST(BoxMesh, HasFourVerticesAFaceAndTwelveTrianglesFacingOutward) {
    const auto box = makeBoxMesh();
    ASSERT_EQ(box->vertexCount(), 24u);
    ASSERT_EQ(box->triangleCount(), 12u);
    EXPECT_TRUE(box->validate().ok);
    EXPECT_EQ(box->bounds().min, Vector3(-0.5f));
    EXPECT_EQ(box->bounds().max, Vector3(0.5f));
    for (std::size_t t = 0; t < box->triangleCount(); ++t) {
        const Vector3 a = corner(*box, t, 0), b = corner(*box, t, 1), c = corner(*box, t, 2);
        // The cross product points to the side from which a, b, c run counterclockwise by the
        // right-hand rule. Swapping two indices of a triangle would turn it round.
        const Vector3 facing = glm::cross(b - a, c - a);
        const Vector3 centroid = (a + b + c) / 3.0f;
        // The box is centred on the origin, so a triangle's centroid also points outward and a
        // positive dot product means both agree. On the +x face the centroid has x = 0.5 and the
        // cross product has length 1, which gives 0.5.
        EXPECT_GT(glm::dot(facing, centroid), 0) << "triangle " << t << " faces inward";
        for (int k = 0; k < 3; ++k) {
            const Vector3 n = box->normals()[box->indices()[t * 3 + k]];
            // The cross product is as long as twice the triangle's area, so it is normalized
            // first. A unit normal that leans away from the face then gives less than 1.
            EXPECT_NEAR(glm::dot(glm::normalize(facing), n), 1, 1e-6) << "triangle " << t;
        }
        // Seen from the front the picture is not mirrored: with the positions clockwise on screen,
        // the uvs run clockwise in the picture (u right, v up) too.
        const Vector2 ua = box->uvs()[box->indices()[t * 3]], ub = box->uvs()[box->indices()[t * 3 + 1]],
                      uc = box->uvs()[box->indices()[t * 3 + 2]];
        const Vector2 e1 = ub - ua, e2 = uc - ua;
        // This is the z of a 2D cross product, negative for a clockwise turn. For uvs (0,0),
        // (0,1), (1,1) the edges are (0,1) and (1,1), and 0 x 1 - 1 x 1 = -1.
        EXPECT_LT(e1.x * e2.y - e1.y * e2.x, 0) << "triangle " << t << " has a mirrored picture";
    }
}

TEST(BoxMesh, IsClosedEveryEdgeSharedByTwoTrianglesOnceEachWay) {
    const auto box = makeBoxMesh();
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> directed;
    // Each triangle adds its three edges in winding order, and (k + 1) % 3 leads the last corner
    // back to the first. Welding is needed because neighbouring faces hold separate vertices at
    // the same place.
    for (std::size_t t = 0; t < box->triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) ++directed[{weld(corner(*box, t, k)), weld(corner(*box, t, (k + 1) % 3))}];
    // 12 triangles of 3 edges give 36 directed edges, so a smaller map means that two triangles
    // run along one edge in the same direction.
    EXPECT_EQ(directed.size(), 36u);
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        const auto back = directed.find({edge.second, edge.first});
        // A missing reverse edge would be a hole in the surface, or a neighbour wound the other
        // way.
        EXPECT_TRUE(back != directed.end() && back->second == 1);
    }
    std::vector<std::tuple<long, long, long>> corners;
    for (const Vector3& v : box->vertices()) corners.push_back(weld(v));
    std::sort(corners.begin(), corners.end());
    // std::unique drops only equal neighbours, so the sort has to come first. The 24 vertices
    // shrink to 8 because three faces meet at each corner.
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    EXPECT_EQ(corners.size(), 8u);
}

TEST(BoxMesh, TakesItsSizeAndNeverTurnsInsideOut) {
    // The signs of the size must not reach the bounds: (-2, 1, -4) has to give the same extents as
    // (2, 1, 4).
    for (const Vector3 size : {Vector3(2, 1, 4), Vector3(-2, 1, -4)}) {
        const auto box = makeBoxMesh(size);
        EXPECT_EQ(box->bounds().size(), Vector3(2, 1, 4));
        EXPECT_EQ(box->bounds().center(), Vector3(0));
        for (std::size_t t = 0; t < box->triangleCount(); ++t) {
            const Vector3 a = corner(*box, t, 0), b = corner(*box, t, 1), c = corner(*box, t, 2);
            // The sum of the corners is three times the centroid, and as only the sign counts
            // here, the division is left out.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0);
        }
    }
}

TEST(Mesh, ValidatesWhatTheBackendWouldReadOutOfRange) {
    struct Case {
        const char* what;
        std::vector<Vector3> vertices, normals;
        std::vector<Vector2> uvs;
        std::vector<std::uint32_t> indices;
        bool ok;
        const char* reason;   // a part of the reason
    };
    const std::vector<Vector3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Vector2> threeUv{{0, 0}, {1, 0}, {0, 1}};
    // Reasons number the indices from zero: in {0, 1, 3} index 2 holds the value 3, while three
    // vertices allow 0 to 2. Short normals or uvs are an error only once there are triangles, so a
    // mesh may be filled step by step.
    const Case cases[] = {
        {"empty", {}, {}, {}, {}, true, ""},
        {"one triangle", three, three, threeUv, {0, 1, 2}, true, ""},
        {"no triangles, arrays still being filled", three, {}, {}, {}, true, ""},
        {"index count not a multiple of 3", three, three, threeUv, {0, 1, 2, 0}, false, "4 indices"},
        {"short normals", three, {{0, 0, 1}}, threeUv, {0, 1, 2}, false, "3 vertices but 1 normals"},
        {"short uvs", three, three, {{0, 0}, {1, 1}}, {0, 1, 2}, false, "3 vertices but 2 uvs"},
        {"index beyond the vertices", three, three, threeUv, {0, 1, 3}, false, "index 2 is 3, beyond the 3 vertices"},
        {"indices without vertices", {}, {}, {}, {0, 0, 0}, false, "index 0 is 0"},
    };
    for (const Case& c : cases) {
        Mesh m;
        // The indices arrive before the vertices they refer to, so a setter cannot judge them and
        // validate has to look at all the arrays together.
        m.setIndices(std::vector<std::uint32_t>(c.indices));   // the order of the setters is free
        m.setNormals(c.normals);
        m.setVertices(c.vertices);
        m.setUvs(c.uvs);
        const MeshCheck check = m.validate();
        EXPECT_EQ(check.ok, c.ok) << c.what;
        // Matching a part of the text leaves the wording around the numbers free to change.
        EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.what << ": " << check.reason;
        if (c.ok) {
            EXPECT_TRUE(check.reason.empty()) << c.what;
        }
    }
}

TEST(Mesh, EveryEditTakesAVersionNoOtherMeshOrPictureHas) {
    Mesh a, b;
    EXPECT_NE(a.version(), b.version());
    std::vector<std::uint64_t> seen{a.version(), b.version()};
    // Every version asked about is also recorded, so each later check compares with all the
    // earlier ones, whichever mesh or picture they came from.
    const auto changed = [&](std::uint64_t v) {
        const bool fresh = std::find(seen.begin(), seen.end(), v) == seen.end();
        seen.push_back(v);
        return fresh;
    };
    const std::vector<Vector3> p{{0, 0, 0}};
    a.setVertices(p);
    EXPECT_TRUE(changed(a.version()));
    a.setVertices(p);   // the same data again is still an edit: the backend cannot tell otherwise
    EXPECT_TRUE(changed(a.version()));
    a.setNormals(std::vector<Vector3>{{0, 0, 1}});
    EXPECT_TRUE(changed(a.version()));
    a.setUvs(std::vector<Vector2>{{0, 0}});
    EXPECT_TRUE(changed(a.version()));
    a.setIndices(std::vector<std::uint32_t>{});
    EXPECT_TRUE(changed(a.version()));
    a.clear();
    EXPECT_TRUE(changed(a.version()));
    Picture pic(2, 2);
    EXPECT_TRUE(changed(pic.version()));
    pic.setPixel(1, 1, Color32{1, 2, 3, 4});
    EXPECT_TRUE(changed(pic.version()));
    EXPECT_EQ(pic.pixel(1, 1), (Color32{1, 2, 3, 4}));
    // A refused assign changes nothing, so it must not take a new version either.
    const std::uint64_t before = pic.version();
    EXPECT_FALSE(pic.assign(3, 3, pic.pixels()));   // 16 bytes are not 3 x 3 pixels
    EXPECT_EQ(pic.version(), before);
}

TEST(Mesh, RefillingFromItsOwnArraysKeepsTheData) {
    const auto box = makeBoxMesh();
    // A copy, not a reference, since the calls below overwrite the array it is compared with.
    const std::vector<Vector3> whole = box->vertices();
    box->setVertices(box->vertices());
    EXPECT_EQ(box->vertices(), whole);
    // The source span lies inside the array being replaced and starts four elements in, so a
    // setter that cleared or reallocated before copying would read lost data. The mesh is left
    // with 20 positions against 24 normals, which matters to drawing but not to this check.
    box->setVertices(std::span<const Vector3>(box->vertices()).subspan(4));   // the +x face dropped
    EXPECT_EQ(box->vertices(), std::vector<Vector3>(whole.begin() + 4, whole.end()));
}

TEST(Renderer, AssigningMaterialsOfTheSameCountKeepsTheListsStorage) {
    TestEngine t;
    t.scene("S", [](Scene&) {});
    t.start("S");
    Renderer& r = t.sceneObjects().createObject("Cube").add<Renderer>();
    Material yellow, red;
    yellow.color = Color32{255, 230, 0, 255};
    red.color = Color32{220, 30, 30, 255};
    red.texture = std::make_shared<Picture>(1, 1);
    r.setMaterial(yellow);
    // The address of the list's buffer is the measure here: if a later assignment reallocated,
    // data() would normally move.
    const Material* storage = r.materials().data();
    for (int step = 0; step < 100; ++step) r.setMaterial(step % 2 ? red : yellow);   // as in every fixed step
    EXPECT_EQ(r.materials().data(), storage);
    ASSERT_EQ(r.materials().size(), 1u);
    // The last step is 99, which is odd, so red is the material that stays.
    EXPECT_EQ(*r.material(), red);

    Renderer& piece = t.sceneObjects().createObject("cut obj").add<Renderer>();
    const std::vector<Material> two{yellow, red};
    piece.setMaterials(two);
    const Material* pieceStorage = piece.materials().data();
    r.setMaterials(two);
    piece.setMaterials(r.materials());
    piece.setMaterials(piece.materials());   // its own list: unchanged
    EXPECT_EQ(piece.materials().data(), pieceStorage);
    EXPECT_EQ(piece.materials(), two);
    // The argument refers to an element of the list that is about to shrink from two entries to
    // one, so its value has to be saved before the list is changed.
    piece.setMaterial(piece.materials()[1]);   // a later entry of its own list
    EXPECT_EQ(piece.materials(), std::vector<Material>{red});
}

TEST(Renderer, DrawsAValidMeshQuietlySkipsAnEmptyOneAndReportsABadOneOncePerVersion) {
    TestEngine t;
    t.scene("S", [](Scene&) {});
    t.start("S");
    Capture capture;
    Object& o = t.sceneObjects().createObject("cut obj");
    Renderer& r = o.add<Renderer>();
    EXPECT_EQ(r.meshToDraw(), nullptr);   // no holder yet
    MeshHolder& holder = o.add<MeshHolder>();
    EXPECT_EQ(r.meshToDraw(), nullptr);   // no mesh
    auto mesh = std::make_shared<Mesh>();
    // The test keeps its own pointer to the mesh the holder has, so the edits below reach the
    // renderer without another setMesh.
    holder.setMesh(mesh);
    EXPECT_EQ(r.meshToDraw(), nullptr);   // no triangles: the empty piece of a missed cut
    EXPECT_TRUE(capture.log().empty());

    const auto box = makeBoxMesh();
    mesh->setVertices(box->vertices());
    mesh->setIndices(box->indices());   // normals and uvs not set yet
    // Three calls on one unchanged version must leave a single line in the log, or a bad mesh
    // would fill it at every frame.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(r.meshToDraw(), nullptr);
    ASSERT_EQ(capture.log().size(), 1u);
    EXPECT_EQ(capture.log()[0], "render: the mesh of \"cut obj\" cannot be drawn (24 vertices but 0 normals); "
                                "the object stays invisible until its mesh is fixed");
    mesh->setNormals(box->normals());
    EXPECT_EQ(r.meshToDraw(), nullptr);   // a new version, still wrong: reported again
    EXPECT_EQ(capture.log().size(), 2u);
    // With the uvs in place all the arrays agree, and the same mesh is offered again without the
    // holder being touched.
    mesh->setUvs(box->uvs());
    EXPECT_EQ(r.meshToDraw(), mesh.get());
    holder.setMesh(box);
    EXPECT_EQ(r.meshToDraw(), box.get());
    EXPECT_EQ(capture.log().size(), 2u);
}
