// mesh.h: a triangle mesh as plain arrays: positions, normals, texture coordinates (one of each per
// vertex) and 32-bit indices, three per triangle. Shared as std::shared_ptr<Mesh> between the mesh
// holder and the backend, which re-uploads it only when version() has changed.
// Front faces: a triangle (a, b, c) shows its front toward Cross(b - a, c - a).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

// The result of Mesh::validate(): drawable, or what is wrong, with the numbers.
struct MeshCheck {
    bool ok = true;
    std::string reason;   // empty when ok
};

// An axis-aligned box; (0, 0, 0) to (0, 0, 0) for a mesh without vertices.
struct MeshBounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

class Mesh {
public:
    Mesh();

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t vertexCount() const { return vertices_.size(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }

    // The arrays may be set in any order: the counts only have to agree when the mesh is drawn.
    // A moved-in vector is taken as it is; a span is copied into the storage already there.
    void setVertices(std::vector<Vector3>&& vertices);
    void setVertices(std::span<const Vector3> vertices);
    void setNormals(std::vector<Vector3>&& normals);
    void setNormals(std::span<const Vector3> normals);
    void setUvs(std::vector<Vector2>&& uvs);
    void setUvs(std::span<const Vector2> uvs);
    void setIndices(std::vector<std::uint32_t>&& indices);
    void setIndices(std::span<const std::uint32_t> indices);
    void clear();                              // every array emptied (keeps their storage)

    // Changes on every edit; no two edits anywhere in the process share a number.
    std::uint64_t version() const { return version_; }

    // Drawable when it has no triangles (draws nothing), or when the index count is a multiple of 3,
    // every vertex has a normal and a uv, and every index names a vertex.
    MeshCheck validate() const;
    MeshBounds bounds() const;                 // over every vertex, referenced or not

private:
    void touch();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t version_;
};
