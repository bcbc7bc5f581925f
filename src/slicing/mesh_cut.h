// mesh_cut.h: makes an object cuttable. Cut(plane) splits its mesh along a world plane, caps both parts,
// spawns the two "cut obj" pieces beside it (they drift apart) and removes the object. A cube is ready
// 0.2 s of game time after its creation; once it has made its pieces it ignores later calls (a second
// blade entry in the same frame would otherwise cut it twice before its removal).
#pragma once
#include <memory>

#include "platform/core/component.h"
#include "slicing/cut_delta.h"

class Mesh;
class MeshHolder;

class MeshCut final : public Component {
public:
    static constexpr float kReadyAfterSeconds = 0.2f;

    Ref<MeshHolder> attachedMeshFilter;      // looked up on creation
    std::shared_ptr<Mesh> attachedMesh;      // the mesh Cut reads
    bool coliBool = false;                   // ready
    double delta = cutDelta;
    float skinWidth = 0.05f;                 // copied to the pieces; nothing reads it
    bool returnBool = false;
    bool returnBool2 = false;
    bool returnBool3 = false;                // never cleared, as the retry protocol has it

    void Cut(const Plane& cutPlane);
    void BoolOn() { coliBool = true; }
    bool produced() const { return produced_; }

protected:
    void onCreate() override;

private:
    bool produced_ = false;
};
