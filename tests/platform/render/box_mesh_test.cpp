// The square ring: the box's -z face with a hole, wound and mapped as that face, or the whole face
// where the hole cannot be made.
#include "platform/render/box_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

float uvArea(const Mesh& m, std::size_t t) {
    const auto& uv = m.uvs();
    const auto& i = m.indices();
    const Vector2 a = uv[i[3 * t]], b = uv[i[3 * t + 1]], c = uv[i[3 * t + 2]];
    return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

}   // namespace

TEST(SquareRingMesh, IsTheBoxsFrontFaceWithAHoleOrTheWholeFace) {
    const Vector3 size(0.3f, 0.2f, 0.002f);
    const auto box = makeBoxMesh(size);
    const struct {
        float from, to;
        bool hole;
    } cases[] = {{0.3125f, 0.6875f, true}, {0.1f, 0.9f, true},   {0, 0, false},
                 {0.6f, 0.4f, false},      {-0.1f, 0.5f, false}, {0.2f, 1.0f, false}};
    for (const auto& c : cases) {
        const std::string where = std::to_string(c.from) + ".." + std::to_string(c.to);
        const auto ring = makeSquareRingMesh(c.from, c.to, size);
        ASSERT_EQ(ring->vertices().size(), c.hole ? 8u : 4u) << where;
        ASSERT_EQ(ring->indices().size(), c.hole ? 24u : 6u) << where;
        float area = 0;
        for (std::size_t t = 0; t < ring->indices().size() / 3; ++t) {
            const auto& v = ring->vertices();
            const auto& i = ring->indices();
            // Fronts face -z, as the box's -z face (its triangles turn the way its outward normal says).
            const Vector3 n = glm::cross(v[i[3 * t + 1]] - v[i[3 * t]], v[i[3 * t + 2]] - v[i[3 * t]]);
            EXPECT_LT(n.z, 0) << where << " triangle " << t;
            EXPECT_NEAR(n.x, 0, 1e-9f);
            EXPECT_NEAR(n.y, 0, 1e-9f);
            area += uvArea(*ring, t);
            // No triangle reaches into the hole.
            if (c.hole) {
                const Vector2 centre =
                    (ring->uvs()[i[3 * t]] + ring->uvs()[i[3 * t + 1]] + ring->uvs()[i[3 * t + 2]]) / 3.0f;
                EXPECT_FALSE(centre.x > c.from && centre.x < c.to && centre.y > c.from && centre.y < c.to) << where;
            }
        }
        const float hole = c.hole ? (c.to - c.from) * (c.to - c.from) : 0;
        EXPECT_NEAR(area, 1 - hole, 1e-6f) << where << ": the triangles tile the face less its hole";
        // Each point where the box's -z face (vertices 20..23) puts that uv, with its normal.
        const Vector3 low = box->vertices()[20], high = box->vertices()[22];   // uv (0, 0) and (1, 1)
        for (std::size_t k = 0; k < ring->vertices().size(); ++k) {
            const Vector2 uv = ring->uvs()[k];
            const Vector3 expected(low.x + (high.x - low.x) * uv.x, low.y + (high.y - low.y) * uv.y, low.z);
            EXPECT_NEAR(glm::distance(ring->vertices()[k], expected), 0, 1e-6f) << where << " point " << k;
            EXPECT_EQ(ring->normals()[k], Vector3(0, 0, -1));
        }
        if (!c.hole)
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(ring->vertices()[k], box->vertices()[20 + k]) << where;
                EXPECT_EQ(ring->uvs()[k], box->uvs()[20 + k]) << where;
            }
    }
}
