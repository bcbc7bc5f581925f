// meshcut: cuts an OBJ mesh by a plane with the game's plane cut and writes the two capped pieces.
//   meshcut IN.obj --plane NX NY NZ D [--pos A.obj] [--neg B.obj]
// Prints "plane=nx,ny,nz,d pos_tris=N neg_tris=M". Exit 0 on a cut, 2 on any error (nothing written).
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "obj_file.h"
#include "slicing/cut_delta.h"
#include "slicing/plane_cut.h"

namespace {

namespace fs = std::filesystem;

int failure(const std::string& message) {
    std::fprintf(stderr, "meshcut: %s\n", message.c_str());
    return 2;
}

// Five decimals; a value that rounds to zero is written 0.00000, never -0.00000.
std::string decimal(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(v));
    if (std::string(text) == "-0.00000") return "0.00000";
    return text;
}

// A piece written beside its target under a temporary name, renamed into place only once every piece
// has been written.
struct PendingFile {
    fs::path target, temporary;
};

bool writePending(const fs::path& target, const MeshArrays& mesh, const std::string& comment, PendingFile& pending, std::string& error) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = target.string() + ": cannot write in " + folder.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    pending = {target, fs::path(name.data())};
    std::FILE* out = fdopen(fd, "w");
    if (!out) {
        close(fd);
        error = target.string() + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = writeObj(out, mesh, comment);
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error = target.string() + ": writing failed (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) try {
    CLI::App app{"Cuts a triangle mesh (Wavefront OBJ) in two along a plane, as the game cuts its cubes: "
                 "the part on the plane's positive side and the rest, each closed by a flat cap. The plane "
                 "is n.p + d = 0 with p in the mesh's own coordinates; (n, d) is scaled to a unit normal. "
                 "The reduction that rebuilds same-facing triangles assumes a convex mesh: for others the "
                 "pieces can come out only partly reduced or uncapped.",
                 "meshcut"};
    std::string input, posPath, negPath;
    std::vector<double> plane;
    app.add_option("input", input, "the OBJ mesh to cut")->required();
    app.add_option("--plane", plane, "the plane n.p + d = 0 as NX NY NZ D")->expected(4)->required()->allow_extra_args(false);
    app.add_option("--pos", posPath, "where to write the piece on the positive side");
    app.add_option("--neg", negPath, "where to write the rest");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (!posPath.empty() && posPath == negPath)
        return failure("--pos and --neg both name " + posPath + ": the second piece would replace the first; nothing was written");

    const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    bool finite = true;
    for (const double v : plane) finite = finite && std::isfinite(v);
    if (!finite || !(length * length >= cutDelta)) {
        char given[200];
        std::snprintf(given, sizeof given, "%g %g %g %g", plane[0], plane[1], plane[2], plane[3]);
        return failure(std::string("--plane ") + given + ": the normal must be finite and not zero (|n|^2 at least 1e-9); nothing was written");
    }
    const Plane cutPlane{Vector3(static_cast<float>(plane[0] / length), static_cast<float>(plane[1] / length), static_cast<float>(plane[2] / length)),
                         static_cast<float>(plane[3] / length)};

    std::string error;
    const MeshArrays mesh = readObj(input, error);
    if (!error.empty()) return failure(error + "; nothing was written");

    PlaneCutState state;
    const PlaneCutResult cut = cutMeshByPlane(mesh, CutPose{}, cutPlane, state);
    if (!cut.produced()) return failure(input + ": the mesh cannot be cut (too large, or a value out of range); nothing was written");

    const Plane& used = cut.plane;
    std::printf("plane=%s,%s,%s,%s pos_tris=%zu neg_tris=%zu\n", decimal(used.normal.x).c_str(), decimal(used.normal.y).c_str(),
                decimal(used.normal.z).c_str(), decimal(used.distance).c_str(), cut.posTriangles, cut.negTriangles);
    std::fflush(stdout);
    if (cut.posTriangles == 0 || cut.negTriangles == 0) {
        const std::size_t all = cut.posTriangles + cut.negTriangles;
        return failure("the plane does not cut the mesh: all " + std::to_string(all) + " triangles lie on its " +
                       (cut.posTriangles == 0 ? "negative" : "positive") + " side");
    }

    std::vector<PendingFile> pending;
    auto discard = [&] {
        for (const PendingFile& p : pending) {
            std::error_code ignored;
            fs::remove(p.temporary, ignored);
        }
    };
    const struct { const std::string& path; const MeshArrays& piece; const char* side; } outputs[] = {
        {posPath, cut.positive, "positive"}, {negPath, cut.negative, "negative"}};
    for (const auto& o : outputs) {
        if (o.path.empty()) continue;
        PendingFile file;
        const bool ok = writePending(o.path, o.piece, std::string("meshcut: the ") + o.side + " piece of " + input, file, error);
        if (!file.temporary.empty()) pending.push_back(file);
        if (!ok) {
            discard();
            return failure(error + "; nothing was written");
        }
    }
    for (const PendingFile& p : pending) {
        std::error_code failed;
        fs::rename(p.temporary, p.target, failed);
        if (failed) {
            discard();
            return failure(p.target.string() + ": cannot be replaced (" + failed.message() + ")");
        }
    }
    return 0;
} catch (const std::exception& e) {
    // Out of memory or a failing system call: one line and the error status, not an abort.
    std::fprintf(stderr, "meshcut: stopped: %s\n", e.what());
    return 2;
} catch (...) {
    std::fprintf(stderr, "meshcut: stopped on an unknown error\n");
    return 2;
}
