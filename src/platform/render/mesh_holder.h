// mesh_holder.h: the component that holds an object's mesh; the renderer on the same object draws it.
#pragma once
#include <memory>
#include <utility>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

class MeshHolder : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    // The held mesh (none: nothing to draw). The holder shares it; editing it changes its version.
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};
