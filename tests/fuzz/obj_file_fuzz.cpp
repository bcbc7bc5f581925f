// An OBJ file as meshcut reads it, then cut by one of a few planes: what reads must cut or be refused
// with a status, and the pieces must be meshes (indices in range, whole triangles) that write out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../tools/meshcut/obj_file.h"
#include "fuzz_file.h"
#include "slicing/plane_cut.h"

namespace {

void checkPiece(const MeshArrays& piece) {
    if (piece.indices.size() % 3 != 0) std::abort();
    for (const std::uint32_t i : piece.indices)
        if (i >= piece.vertices.size()) std::abort();
    if (piece.normals.size() != piece.vertices.size() || piece.uvs.size() != piece.vertices.size()) std::abort();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::quietLog();
    // The first byte picks the plane and the pose; the rest is the file.
    const Plane planes[] = {{Vector3(1, 0, 0), 0},
                            {Vector3(0, 1, 0), -0.1f},
                            {glm::normalize(Vector3(0.3f, 1, 0.2f)), 0.05f},
                            {Vector3(0, 0, 1), 100}};
    const Plane& plane = planes[data[0] % 4];
    CutPose pose;
    if (data[0] & 4) pose.rotation = eulerDegrees(30, 45, 60);
    if (data[0] & 8) pose.scale = Vector3(0.25f);

    const auto file = fuzz::scratch() / "mesh.obj";
    fuzz::writeFile(file, data + 1, size - 1);
    std::string error;
    const MeshArrays mesh = readObj(file, error);
    if (!error.empty()) return 0;
    if (mesh.indices.size() % 3 != 0) std::abort();
    for (const std::uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) std::abort();

    PlaneCutState state;
    const PlaneCutResult cut = cutMeshByPlane(mesh, pose, plane, state);
    if (!cut.produced()) return 0;
    checkPiece(cut.positive);
    checkPiece(cut.negative);
    static std::FILE* sink = std::fopen("/dev/null", "w");
    if (!writeObj(sink, cut.positive, "fuzz") || !writeObj(sink, cut.negative, "fuzz")) std::abort();
    return 0;
}
