#include "platform/render/renderer.h"

#include <algorithm>
#include <functional>

#include "platform/log/log.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_holder.h"

const Material* Renderer::material() const { return materials_.empty() ? nullptr : &materials_.front(); }

void Renderer::setMaterials(std::span<const Material> materials) {
    // Another renderer's list is the usual source. Our own list (or a part of it) is shifted down in
    // place instead: assign() from itself is undefined, and a forward copy toward the front never
    // overwrites what it has still to read.
    const std::less<const Material*> before;
    const bool aliased = !materials.empty() && !before(materials.data(), materials_.data()) &&
                         before(materials.data(), materials_.data() + materials_.size());
    if (!aliased) {
        materials_.assign(materials.begin(), materials.end());
        return;
    }
    const std::size_t count = materials.size();
    if (materials.data() != materials_.data()) std::copy(materials.begin(), materials.end(), materials_.begin());
    materials_.resize(count);
}

void Renderer::setMaterial(const Material& material) {
    if (materials_.empty()) {
        materials_.push_back(material);
        return;
    }
    // Copy first: `material` may be a later entry of this very list, which resize() would destroy.
    materials_.front() = material;
    materials_.resize(1);
}

const Mesh* Renderer::meshToDraw() {
    const MeshHolder* holder = getComponent<MeshHolder>();
    const Mesh* mesh = holder ? holder->mesh().get() : nullptr;
    if (!mesh || mesh->indices().empty()) return nullptr;
    // Versions are unique across meshes, so one remembered version covers a swapped mesh too: each
    // version is checked (and, when invalid, reported) once, not in every frame.
    if (mesh->version() != checkedVersion_) {
        checkedVersion_ = mesh->version();
        const MeshCheck check = mesh->validate();
        checkedOk_ = check.ok;
        if (!check.ok)
            Log::line("render: the mesh of \"" + object().name() + "\" cannot be drawn (" + check.reason +
                      "); the object stays invisible until its mesh is fixed");
    }
    return checkedOk_ ? mesh : nullptr;
}
