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

// A mesh's lists as they are made, a face's corner at a time.
struct MeshLists {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

    // The point of `face` at uv `c` on a box of half size `half`, with the face's normal.
    void corner(const Face& face, Vector2 c, Vector3 half) {
        vertices.push_back((face.normal + face.right * (c.x * 2 - 1) + face.up * (c.y * 2 - 1)) * half);
        normals.push_back(face.normal);
        uvs.push_back(c);
    }
    std::shared_ptr<Mesh> mesh() {
        auto mesh = std::make_shared<Mesh>();
        mesh->setVertices(std::move(vertices));
        mesh->setIndices(std::move(indices));
        mesh->setUvs(std::move(uvs));
        mesh->setNormals(std::move(normals));
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> makeBoxMesh(Vector3 size) {
    const Vector3 half = glm::abs(size) * 0.5f;
    MeshLists lists;
    lists.vertices.reserve(24);
    lists.normals.reserve(24);
    lists.uvs.reserve(24);
    lists.indices.reserve(36);
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Face& f : kFaces) {
        const auto first = static_cast<std::uint32_t>(lists.vertices.size());
        for (const Vector2& c : corners) lists.corner(f, c, half);
        for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) lists.indices.push_back(first + k);
    }
    return lists.mesh();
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
    MeshLists lists;
    for (const Vector2& c : corners) lists.corner(face, c, half);
    lists.indices = std::move(indices);
    return lists.mesh();
}
