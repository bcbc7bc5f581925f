// renderer.h: the component that draws its object's mesh (the MeshHolder beside it) with its materials.
// Meshes here have a single index list, so the first material is the one drawn; the list is kept
// whole so that copying materials from one renderer to another copies all of them. A renderer with
// no material is drawn with the default Material{} (white, lit, opaque): a forgotten material shows.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

class Mesh;

class Renderer final : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    const std::vector<Material>& materials() const { return materials_; }
    const Material* material() const;                 // the first material, or nullptr for none

    // Assignments copy into the list already there: the same count again allocates nothing (a
    // component may set its material in every step).
    void setMaterials(std::span<const Material> materials);
    void setMaterial(const Material& material);       // the list becomes this one material

    // What the backend draws: the mesh of the MeshHolder on this object when it has triangles and
    // is valid, else nullptr. Each mesh version is validated once; an invalid one writes one
    // "render:" line naming the object and what is wrong. A mesh without triangles is quietly nothing.
    const Mesh* meshToDraw();

private:
    std::vector<Material> materials_;
    std::uint64_t checkedVersion_ = 0;   // the mesh version last validated
    bool checkedOk_ = false;
};
