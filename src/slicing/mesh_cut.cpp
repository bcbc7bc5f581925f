#include "slicing/mesh_cut.h"

#include "platform/core/engine.h"
#include "platform/log/trace.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"
#include "slicing/cut_mesh_controller.h"
#include "slicing/plane_cut.h"

namespace {

// Every cut runs on the main thread inside a contact callback, one at a time: one set of working
// lists serves them all, so a warm cut allocates only its output.
PlaneCutState& sharedCutState() {
    static PlaneCutState state;
    return state;
}

std::shared_ptr<Mesh> meshOf(MeshArrays&& part) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<std::uint32_t> indices(part.vertices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint32_t>(i);
    // Vertices, indices, texture coordinates, normals: in that order.
    mesh->setVertices(std::move(part.vertices));
    mesh->setIndices(std::move(indices));
    mesh->setUvs(std::move(part.uvs));
    mesh->setNormals(std::move(part.normals));
    return mesh;
}

}  // namespace

void MeshCut::onCreate() {
    invokeAfter("BoolOn", kReadyAfterSeconds, [this] { BoolOn(); });
    MeshHolder* holder = getComponent<MeshHolder>();
    attachedMeshFilter = Ref<MeshHolder>(holder);
    attachedMesh = holder ? holder->mesh() : nullptr;
}

void MeshCut::Cut(const Plane& cutPlane) {
    if (!coliBool || produced_ || !attachedMesh) return;
    returnBool = false;

    MeshArrays mesh;
    mesh.vertices.assign(attachedMesh->vertices().begin(), attachedMesh->vertices().end());
    mesh.normals.assign(attachedMesh->normals().begin(), attachedMesh->normals().end());
    mesh.uvs.assign(attachedMesh->uvs().begin(), attachedMesh->uvs().end());
    mesh.indices.assign(attachedMesh->indices().begin(), attachedMesh->indices().end());
    const Transform& t = transform();
    const CutPose pose{t.position(), t.rotation(), t.lossyScale()};

    PlaneCutState& state = sharedCutState();
    state.returnBool = returnBool;
    state.returnBool2 = returnBool2;
    state.returnBool3 = returnBool3;
    PlaneCutResult result = cutMeshByPlane(mesh, pose, cutPlane, state);
    returnBool = state.returnBool;
    returnBool2 = state.returnBool2;
    returnBool3 = state.returnBool3;
    if (!result.produced()) return;   // not cut, bad input, or stopped by the reduction
    produced_ = true;

    // The pieces stand beside the cube: the positive one moved by (0.1, 0.1, 0), the other moved back.
    // Inside a contact callback the cube's own moves wait for the end of the deliveries, so the two
    // places are computed here in the same float arithmetic.
    const Vector3 posAt = t.position() + Vector3(0.1f, 0.1f, 0);
    const Vector3 negAt = posAt - Vector3(0.1f, 0.1f, 0);
    object().transform().translate(Vector3(0.1f, 0.1f, 0));
    object().transform().translate(Vector3(-0.1f, -0.1f, 0));

    const Renderer* ownRenderer = getComponent<Renderer>();
    const Body* ownBody = getComponent<Body>();
    const Vector3 spin = ownBody ? ownBody->angularVelocity() : Vector3(0, 0, 0);
    Scene& scene = object().scene();
    auto makePiece = [&](MeshArrays&& part, Vector3 at, bool positive) {
        Object& piece = scene.createObject("cut obj");
        MeshHolder& holder = piece.add<MeshHolder>();
        Renderer& renderer = piece.add<Renderer>();
        Body& body = piece.add<Body>();
        MeshCut& cut = piece.add<MeshCut>();
        auto mesh = meshOf(std::move(part));
        holder.setMesh(mesh);
        cut.attachedMesh = mesh;   // its own lookup ran before the mesh was there
        if (ownRenderer) renderer.setMaterials(ownRenderer->materials());
        piece.transform().setPosition(at);
        piece.transform().setRotation(t.rotation());
        piece.transform().setLocalScale(t.localScale());
        body.setAngularVelocity(spin);
        body.setVelocity(Vector3(0, 0, 0));
        body.setUseGravity(false);
        if (positive) {
            cut.skinWidth = skinWidth;
            piece.add<CutMeshController>();
        } else {
            piece.add<CutMeshController2>();
            cut.skinWidth = skinWidth;
        }
    };
    makePiece(std::move(result.positive), posAt, true);
    makePiece(std::move(result.negative), negAt, false);
    Trace::event("cut").kv("pos_tris", static_cast<long long>(result.posTriangles))
        .kv("neg_tris", static_cast<long long>(result.negTriangles));

    // A cube already cut cannot also reach the back wall before its removal at the end of the frame.
    if (BoxCollider* collider = getComponent<BoxCollider>()) collider->setEnabled(false);
    scene.remove(object());
}
