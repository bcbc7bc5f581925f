/*
 * Turns OBJ text into indexed triangle arrays and writes such arrays back as text. A Reader works
 * in two passes: the first goes line by line and collects positions, texture coordinates, normals
 * and polygons, the second checks the references, merges equal corners into shared vertices and
 * cuts the polygons into triangles. The Reader's vectors carry the data between the passes and are
 * not cleared, so one instance serves one read. An error travels up as false plus a message, and
 * readObj then drops the half-built mesh.
 */
#include "obj_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

// A corner's references: 0-based indices, -1 where absent; `face` tells corners without a normal apart.
struct CornerKey {
    long v, vt, vn, face;
    // The order the vertex map needs. It must cover all four fields: corners differing only in one
    // left out would be merged into one vertex.
    friend bool operator<(const CornerKey& a, const CornerKey& b) {
        return std::tie(a.v, a.vt, a.vn, a.face) < std::tie(b.v, b.vt, b.vn, b.face);
    }
};

// One face corner as parsed. Line and text stay with it because range checks wait until the whole
// file is read, and their messages must still quote the corner.
struct Corner {
    long v = -1, vt = -1, vn = -1;
    std::size_t line = 0;
    std::string text;
};

class Reader {
public:
    explicit Reader(std::string name) : name_(std::move(name)) {}
    bool read(std::istream& in, MeshArrays& mesh, std::string& error);

private:
    bool fail(std::size_t line, const std::string& what, std::string& error) const {
        error = name_ + " line " + std::to_string(line) + ": " + what;
        return false;
    }
    bool numbers(std::istringstream& fields, std::size_t least, std::size_t line, const char* kind, std::vector<double>& out,
                 std::string& error) const;
    bool corner(const std::string& text, std::size_t line, Corner& c, std::string& error) const;
    bool resolve(long raw, std::size_t count, long& index) const;

    std::string name_;
    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::vector<Corner>> faces_;
};

// Reads every word left on the line into `out`, which is emptied first. More than `least` numbers
// are accepted if they parse: "v 1 2 3 1" yields four values, of which read() takes the first
// three.
bool Reader::numbers(std::istringstream& fields, std::size_t least, std::size_t line, const char* kind, std::vector<double>& out,
                     std::string& error) const {
    out.clear();
    std::string word;
    while (fields >> word) {
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(word.c_str(), &end);
        // strtod stops at the first character it cannot use: "1.5x" leaves `end` on the x, "abc"
        // leaves it at the start.
        if (end == word.c_str() || *end != '\0') return fail(line, std::string(kind) + " has \"" + word + "\", which is not a number", error);
        // strtod itself accepts "nan" and "inf", and turns an overflow into infinity.
        if (!std::isfinite(value)) return fail(line, std::string(kind) + " has \"" + word + "\", which is not a finite number", error);
        // The mesh holds floats: 1e39 is finite as a double but becomes infinite here.
        if (!std::isfinite(static_cast<float>(value))) return fail(line, std::string(kind) + " has \"" + word + "\", too large for single precision", error);
        out.push_back(value);
    }
    if (out.size() < least) return fail(line, std::string(kind) + " needs " + std::to_string(least) + " numbers, has " + std::to_string(out.size()), error);
    return true;
}

// Splits the text at its slashes, then converts each part to a 0-based index; a part that is
// absent keeps the -1 set by the reset of `c`.
bool Reader::corner(const std::string& text, std::size_t line, Corner& c, std::string& error) const {
    c = Corner{};
    c.line = line;
    c.text = text;
    std::string part[3];
    int parts = 0;
    for (const char ch : text) {
        if (ch == '/') {
            // Tested before any further character is stored, so `parts` stays a valid index into
            // the three strings.
            if (++parts > 2) return fail(line, "face corner \"" + text + "\" has more than three parts", error);
        } else {
            part[parts] += ch;
        }
    }
    long* slot[3] = {&c.v, &c.vt, &c.vn};
    const char* names[3] = {"vertex", "texture", "normal"};
    for (int k = 0; k <= parts; ++k) {
        if (part[k].empty()) {
            // Only the middle part may be empty, and only between two slashes: "5//7" leaves vt at
            // -1, while "/2", "5/" and "5/2/" are refused.
            if (k == 0 || (k == 1 && parts == 1) || k == 2) return fail(line, "face corner \"" + text + "\" has an empty " + names[k] + " index", error);
            continue;
        }
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(part[k].c_str(), &end, 10);
        if (*end != '\0' || errno == ERANGE) return fail(line, "face corner \"" + text + "\" has a bad " + names[k] + " index", error);
        if (value == 0) return fail(line, "face corner \"" + text + "\" has the " + names[k] + " index 0 (indices start at 1)", error);
        // The elements read so far, the base for negative indices. After 8 positions, -1 gives 7,
        // the latest, -8 gives 0, and -9 gives -1 and is refused below.
        const std::size_t count = k == 0 ? positions_.size() : (k == 1 ? uvs_.size() : normals_.size());
        // Negative indices count back from the latest element; positive ones are checked at the end,
        // since a file may name elements it defines further down.
        *slot[k] = value < 0 ? static_cast<long>(count) + value : value - 1;
        // Without this check a result of -1 would pass for an absent part.
        if (value < 0 && *slot[k] < 0) return fail(line, "face corner \"" + text + "\" reaches before the first " + names[k], error);
    }
    return true;
}

bool Reader::read(std::istream& in, MeshArrays& mesh, std::string& error) {
    std::string text;
    std::size_t line = 0;
    std::vector<double> value;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream fields(text);
        std::string keyword;
        if (!(fields >> keyword) || keyword[0] == '#') continue;
        if (keyword == "v") {
            if (!numbers(fields, 3, line, "vertex", value, error)) return false;
            positions_.emplace_back(static_cast<float>(value[0]), static_cast<float>(value[1]), static_cast<float>(value[2]));
        } else if (keyword == "vt") {
            if (!numbers(fields, 1, line, "texture coordinate", value, error)) return false;
            uvs_.emplace_back(static_cast<float>(value[0]), value.size() > 1 ? static_cast<float>(value[1]) : 0.0f);
        } else if (keyword == "vn") {
            if (!numbers(fields, 3, line, "normal", value, error)) return false;
            normals_.emplace_back(static_cast<float>(value[0]), static_cast<float>(value[1]), static_cast<float>(value[2]));
        } else if (keyword == "f") {
            std::vector<Corner> face;
            std::string word;
            while (fields >> word) {
                Corner c;
                if (!corner(word, line, c, error)) return false;
                face.push_back(c);
            }
            if (face.size() < 3) return fail(line, "a face needs at least 3 corners, has " + std::to_string(face.size()), error);
            faces_.push_back(std::move(face));
        } else if (keyword != "o" && keyword != "g" && keyword != "s" && keyword != "usemtl" && keyword != "mtllib") {
            return fail(line, "\"" + keyword + "\" is not a statement meshcut reads (v, vt, vn, f)", error);
        }
    }
    // getline ends the loop alike at the end of the file and on a read error; without this test a
    // cut-off file could pass as a whole mesh.
    if (in.bad()) {
        error = name_ + ": reading failed";
        return false;
    }
    if (faces_.empty()) {
        error = name_ + ": no faces";
        return false;
    }

    // Maps each distinct corner to its index in the output arrays, numbered in order of first use.
    std::map<CornerKey, std::uint32_t> vertexOf;
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        const std::vector<Corner>& face = faces_[f];
        for (const Corner& c : face) {
            // The sizes are cast to long because an unsigned comparison would turn the -1 of an
            // absent part into a huge index.
            if (c.v >= static_cast<long>(positions_.size())) return fail(c.line, "face corner \"" + c.text + "\" names a vertex that does not exist", error);
            if (c.vt >= static_cast<long>(uvs_.size())) return fail(c.line, "face corner \"" + c.text + "\" names a texture coordinate that does not exist", error);
            if (c.vn >= static_cast<long>(normals_.size())) return fail(c.line, "face corner \"" + c.text + "\" names a normal that does not exist", error);
        }
        // The face's own unit normal (Newell's sum over the polygon), for corners that bring none.
        double nx = 0, ny = 0, nz = 0;
        // For (0,0,0), (1,0,0), (0,1,0) the z terms are 0, 1 and 0, so the normal is +z:
        // counter-clockwise corners face the viewer. The modulo closes the polygon from last
        // corner to first.
        for (std::size_t k = 0; k < face.size(); ++k) {
            const Vector3& a = positions_[face[k].v];
            const Vector3& b = positions_[face[(k + 1) % face.size()].v];
            nx += (double(a.y) - b.y) * (double(a.z) + b.z);
            ny += (double(a.z) - b.z) * (double(a.x) + b.x);
            nz += (double(a.x) - b.x) * (double(a.y) + b.y);
        }
        // Zero when all corners lie on one line; the normal is then the zero vector instead of a
        // division by zero.
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        const Vector3 faceNormal = length > 0 && std::isfinite(length)
                                       ? Vector3(static_cast<float>(nx / length), static_cast<float>(ny / length), static_cast<float>(nz / length))
                                       : Vector3(0);
        std::vector<std::uint32_t> ids;
        for (const Corner& c : face) {
            const CornerKey key{c.v, c.vt, c.vn, c.vn < 0 ? static_cast<long>(f) : -1};
            // The size is taken before the pushes below, so it is the index a new vertex will get.
            // All three arrays grow together and stay equally long.
            auto [it, added] = vertexOf.emplace(key, static_cast<std::uint32_t>(mesh.vertices.size()));
            if (added) {
                mesh.vertices.push_back(positions_[c.v]);
                mesh.uvs.push_back(c.vt < 0 ? Vector2(0) : uvs_[c.vt]);
                mesh.normals.push_back(c.vn < 0 ? faceNormal : normals_[c.vn]);
            }
            ids.push_back(it->second);
        }
        // A quad with ids 0 1 2 3 becomes 0 1 2 and 0 2 3, which keeps the winding.
        for (std::size_t k = 1; k + 1 < ids.size(); ++k) mesh.indices.insert(mesh.indices.end(), {ids[0], ids[k], ids[k + 1]});
    }
    return true;
}

}  // namespace

MeshArrays readObj(const std::filesystem::path& file, std::string& error) {
    error.clear();
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be opened for reading";
        return {};
    }
    MeshArrays mesh;
    if (!Reader(file.string()).read(in, mesh, error)) return {};
    return mesh;
}

// Needs uvs and normals as long as vertices, since a face line uses one number for all three.
// `comment` must fit on one line, or its rest would read as a statement. The stream is left open
// for the caller.
bool writeObj(std::FILE* out, const MeshArrays& mesh, const std::string& comment) {
    bool ok = std::fprintf(out, "# %s\n", comment.c_str()) > 0;
    // Once a write fails, `ok` stays false and short-circuits the remaining output.
    for (const Vector3& v : mesh.vertices) ok = ok && std::fprintf(out, "v %.9g %.9g %.9g\n", v.x, v.y, v.z) > 0;
    for (const Vector2& t : mesh.uvs) ok = ok && std::fprintf(out, "vt %.9g %.9g\n", t.x, t.y) > 0;
    for (const Vector3& n : mesh.normals) ok = ok && std::fprintf(out, "vn %.9g %.9g %.9g\n", n.x, n.y, n.z) > 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // OBJ counts from 1, the index array from 0.
        const std::uint32_t a = mesh.indices[i] + 1, b = mesh.indices[i + 1] + 1, c = mesh.indices[i + 2] + 1;
        ok = ok && std::fprintf(out, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c) > 0;
    }
    return ok;
}
