// cut_mesh_controller.h: the drift of the two pieces of a cut cube: a constant push along the diagonal
// (+x +y for the positive piece, -x -y for the other), whatever the plane was, and removal once a
// step starts with the piece outside the square of +-200 in x and y.
#pragma once
#include "platform/core/component.h"

class PieceDrift : public Component {
public:
    static constexpr float kBound = 200;

protected:
    explicit PieceDrift(Vector3 force) : force_(force) {}
    void onFixedStep() override;

private:
    Vector3 force_;
};

class CutMeshController : public PieceDrift {
public:
    CutMeshController() : PieceDrift(Vector3(50, 50, 0)) {}
};

class CutMeshController2 : public PieceDrift {
public:
    CutMeshController2() : PieceDrift(Vector3(-50, -50, 0)) {}
};
