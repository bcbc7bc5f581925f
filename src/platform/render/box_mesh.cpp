#include "platform/render/box_mesh.h"

#include <cstdint>
#include <vector>

namespace {

struct Face {
    Vector3 normal;
    Vector3 right;   // +u, as seen from outside the face
    Vector3 up;      // +v
};

// Seen from outside (looking along -normal) right x up = -normal: the world's x right, y up, z
// away is laid out so. The triangles (0, 2, 1) and (0, 3, 2) of a face therefore give
// Cross(b - a, c - a) = 4 up x right, along the outward normal.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

}  // namespace

std::shared_ptr<Mesh> makeBoxMesh(Vector3 size) {
    const Vector3 half = glm::abs(size) * 0.5f;
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    vertices.reserve(24);
    normals.reserve(24);
    uvs.reserve(24);
    indices.reserve(36);
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Face& f : kFaces) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const Vector2& c : corners) {
            const Vector3 unit = f.normal + f.right * (c.x * 2 - 1) + f.up * (c.y * 2 - 1);
            vertices.push_back(unit * half);
            normals.push_back(f.normal);
            uvs.push_back(c);
        }
        for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(first + k);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setIndices(std::move(indices));
    mesh->setUvs(std::move(uvs));
    mesh->setNormals(std::move(normals));
    return mesh;
}
