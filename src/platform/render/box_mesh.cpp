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

std::shared_ptr<Mesh> meshOf(std::vector<Vector3> vertices, std::vector<Vector3> normals, std::vector<Vector2> uvs,
                             std::vector<std::uint32_t> indices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setIndices(std::move(indices));
    mesh->setUvs(std::move(uvs));
    mesh->setNormals(std::move(normals));
    return mesh;
}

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
    return meshOf(std::move(vertices), std::move(normals), std::move(uvs), std::move(indices));
}

std::shared_ptr<Mesh> makeSquareRingMesh(float holeFrom, float holeTo, Vector3 size) {
    const Vector3 half = glm::abs(size) * 0.5f;
    const Face& face = kFaces[5];   // -z
    std::vector<Vector2> corners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The face's own triangles, as the box has them.
    std::vector<std::uint32_t> indices = {0, 2, 1, 0, 3, 2};
    if (holeFrom > 0 && holeTo < 1 && holeFrom < holeTo) {
        corners.insert(corners.end(), {{holeFrom, holeFrom}, {holeTo, holeFrom}, {holeTo, holeTo}, {holeFrom, holeTo}});
        // Each side of the square with the hole's side facing it: a quad of two triangles wound as the
        // face's own (outer k, inner k + 1, outer k + 1 and outer k, inner k, inner k + 1 turn the same way
        // as 0, 2, 1 does for the face).
        indices.clear();
        for (std::uint32_t k = 0; k < 4; ++k) {
            const std::uint32_t next = (k + 1) % 4;
            indices.insert(indices.end(), {k, 4 + next, next, k, 4 + k, 4 + next});
        }
    }
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    for (const Vector2& c : corners) {
        vertices.push_back((face.normal + face.right * (c.x * 2 - 1) + face.up * (c.y * 2 - 1)) * half);
        normals.push_back(face.normal);
        uvs.push_back(c);
    }
    return meshOf(std::move(vertices), std::move(normals), std::move(uvs), std::move(indices));
}
