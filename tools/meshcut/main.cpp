// meshcut: cuts an OBJ mesh by a plane with the game's plane cut and writes the two capped pieces.
//   meshcut IN.obj --plane NX NY NZ D [--pos A.obj] [--neg B.obj]
//           [--at X Y Z] [--euler RX RY RZ] [--scale S] [--repeat N]
// Prints "plane=nx,ny,nz,d pos_tris=N neg_tris=M" (the world plane that made the pieces) and, with
// --repeat, "cut_us min=A median=B". Exit 0 on a cut, 2 on any error (nothing written).
#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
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
    // mkstemp makes the file 0600; a written piece gets the mode any new file would get here.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, static_cast<mode_t>(0666) & ~mask) != 0) {
        close(fd);
        error = target.string() + ": cannot set its mode (" + std::strerror(errno) + ")";
        return false;
    }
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

// Whether two output paths name one file (through ".", links, or the same file under two names).
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code failed;
    if (fs::exists(a, failed) && fs::exists(b, failed)) return fs::equivalent(a, b, failed);
    return fs::weakly_canonical(fs::absolute(a), failed) == fs::weakly_canonical(fs::absolute(b), failed);
}

// Why a target could not be replaced by a renamed file ("" when it can): checked for every target
// before the first rename, so that both pieces are written or neither.
std::string notReplaceable(const fs::path& target) {
    std::error_code failed;
    const fs::file_status status = fs::symlink_status(target, failed);
    if (failed || !fs::exists(status)) return "";
    if (fs::is_directory(status)) return target.string() + " is a folder";
    if (!fs::is_regular_file(status) && !fs::is_symlink(status)) return target.string() + " is not a regular file";
    return "";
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
    std::vector<float> at{0, 0, 0}, euler{0, 0, 0};
    float scale = 1;
    int repeat = 0;
    app.add_option("--at", at, "the object's position X Y Z (the plane is in world space)")->expected(3)->allow_extra_args(false);
    app.add_option("--euler", euler, "the object's rotation RX RY RZ in degrees, as the engine applies them (z, then x, then y)")
        ->expected(3)
        ->allow_extra_args(false);
    app.add_option("--scale", scale, "the object's uniform scale (not 0)");
    app.add_option("--repeat", repeat, "cut N more times after one warm-up and print the time per cut")->check(CLI::Range(1, 1000000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    auto allFinite = [](const std::vector<float>& values) {
        return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
    };
    if (!allFinite(at) || !allFinite(euler)) return failure("--at and --euler take finite numbers; nothing was written");
    if (!std::isfinite(scale) || scale == 0) return failure("--scale must be a finite number other than 0; nothing was written");
    if (!posPath.empty() && !negPath.empty() && sameFile(posPath, negPath))
        return failure("--pos and --neg both name " + posPath + ": the second piece would replace the first; nothing was written");

    const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    bool finite = true;
    for (const double v : plane) finite = finite && std::isfinite(v);
    char given[200];
    std::snprintf(given, sizeof given, "%g %g %g %g", plane[0], plane[1], plane[2], plane[3]);
    if (!finite || !(length * length >= cutDelta))
        return failure(std::string("--plane ") + given + ": the normal must be finite and not zero (|n|^2 at least 1e-9); nothing was written");
    const Plane cutPlane{Vector3(static_cast<float>(plane[0] / length), static_cast<float>(plane[1] / length), static_cast<float>(plane[2] / length)),
                         static_cast<float>(plane[3] / length)};
    // Numbers so large that the normal's length overflows leave no usable plane.
    if (!std::isfinite(length * length) || !std::isfinite(cutPlane.distance))
        return failure(std::string("--plane ") + given + ": the plane is degenerate (its numbers are too large to normalise); nothing was written");

    std::string error;
    const MeshArrays mesh = readObj(input, error);
    if (!error.empty()) return failure(error + "; nothing was written");

    CutPose pose;
    pose.position = Vector3(at[0], at[1], at[2]);
    pose.rotation = eulerDegrees(euler[0], euler[1], euler[2]);
    pose.scale = Vector3(scale);
    PlaneCutState state;
    const PlaneCutResult cut = cutMeshByPlane(mesh, pose, cutPlane, state);
    if (cut.status == CutStatus::BadPlane) return failure(std::string("--plane ") + given + ": the plane is degenerate; nothing was written");
    if (cut.status == CutStatus::BadPose) return failure("the pose (--at, --euler, --scale) is out of range; nothing was written");
    if (!cut.produced()) return failure(input + ": the mesh cannot be cut (too large, or a value out of range); nothing was written");

    const Plane& used = cut.plane;
    std::printf("plane=%s,%s,%s,%s pos_tris=%zu neg_tris=%zu\n", decimal(used.normal.x).c_str(), decimal(used.normal.y).c_str(),
                decimal(used.normal.z).c_str(), decimal(used.distance).c_str(), cut.posTriangles, cut.negTriangles);
    if (repeat > 0) {
        // The first cut above was the warm-up: the working lists are grown.
        std::vector<double> micros;
        micros.reserve(static_cast<std::size_t>(repeat));
        for (int i = 0; i < repeat; ++i) {
            state.returnBool = state.returnBool2 = state.returnBool3 = false;
            const auto start = std::chrono::steady_clock::now();
            const PlaneCutResult again = cutMeshByPlane(mesh, pose, cutPlane, state);
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            if (again.posTriangles != cut.posTriangles) return failure("a repeated cut gave other pieces; nothing was written");
        }
        std::sort(micros.begin(), micros.end());
        const std::size_t n = micros.size();
        const double median = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
        std::printf("cut_us min=%.3f median=%.3f\n", micros.front(), median);
    }
    std::fflush(stdout);
    if (cut.posTriangles == 0 || cut.negTriangles == 0) {
        const std::size_t all = cut.posTriangles + cut.negTriangles;
        return failure("the plane does not cut the mesh: all " + std::to_string(all) + " triangles lie on its " +
                       (cut.posTriangles == 0 ? "negative" : "positive") + " side");
    }

    for (const std::string& path : {posPath, negPath})
        if (!path.empty())
            if (const std::string why = notReplaceable(path); !why.empty()) return failure(why + ": it cannot be replaced; nothing was written");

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
