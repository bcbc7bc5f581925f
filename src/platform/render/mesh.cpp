#include "platform/render/mesh.h"

#include <algorithm>
#include <functional>

#include "platform/render/render_version.h"

namespace {

// Copies into the storage already there, so refilling a mesh of the same size allocates nothing. A
// span over the array itself (or a part of it) is shifted down in place: assign() from itself is
// undefined, and a forward copy toward the front never overwrites what it has still to read.
template <class T>
void copyInto(std::vector<T>& to, std::span<const T> from) {
    const std::less<const T*> before;
    const bool aliased = !from.empty() && !before(from.data(), to.data()) && before(from.data(), to.data() + to.size());
    if (!aliased) {
        to.assign(from.begin(), from.end());
        return;
    }
    const std::size_t count = from.size();
    if (from.data() != to.data()) std::copy(from.begin(), from.end(), to.begin());
    to.resize(count);
}

}  // namespace

Mesh::Mesh() : version_(nextRenderVersion()) {}

void Mesh::touch() { version_ = nextRenderVersion(); }

void Mesh::setVertices(std::vector<Vector3>&& vertices) {
    vertices_ = std::move(vertices);
    touch();
}

void Mesh::setVertices(std::span<const Vector3> vertices) {
    copyInto(vertices_, vertices);
    touch();
}

void Mesh::setNormals(std::vector<Vector3>&& normals) {
    normals_ = std::move(normals);
    touch();
}

void Mesh::setNormals(std::span<const Vector3> normals) {
    copyInto(normals_, normals);
    touch();
}

void Mesh::setUvs(std::vector<Vector2>&& uvs) {
    uvs_ = std::move(uvs);
    touch();
}

void Mesh::setUvs(std::span<const Vector2> uvs) {
    copyInto(uvs_, uvs);
    touch();
}

void Mesh::setIndices(std::vector<std::uint32_t>&& indices) {
    indices_ = std::move(indices);
    touch();
}

void Mesh::setIndices(std::span<const std::uint32_t> indices) {
    copyInto(indices_, indices);
    touch();
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    indices_.clear();
    touch();
}

MeshCheck Mesh::validate() const {
    // Nothing is read from a mesh without triangles, so whatever its other arrays hold it draws
    // nothing and is no mistake: a cut whose plane misses the cube makes such an empty piece.
    if (indices_.empty()) return {};
    // The reasons are built only on failure: a valid mesh is checked without allocating.
    const auto n = [this] { return std::to_string(vertices_.size()); };
    if (indices_.size() % 3 != 0)
        return {false, std::to_string(indices_.size()) + " indices, not a whole number of triangles"};
    if (normals_.size() != vertices_.size())
        return {false, n() + " vertices but " + std::to_string(normals_.size()) + " normals"};
    if (uvs_.size() != vertices_.size())
        return {false, n() + " vertices but " + std::to_string(uvs_.size()) + " uvs"};
    for (std::size_t i = 0; i < indices_.size(); ++i)
        if (indices_[i] >= vertices_.size())
            return {false, "index " + std::to_string(i) + " is " + std::to_string(indices_[i]) +
                               ", beyond the " + n() + " vertices"};
    return {};
}

MeshBounds Mesh::bounds() const {
    if (vertices_.empty()) return {};
    MeshBounds b{vertices_.front(), vertices_.front()};
    for (const Vector3& v : vertices_) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}
