// obj_file.h: reading and writing the Wavefront OBJ meshes of the meshcut tool.
// Reads v, vt, vn and f (v, v/vt, v//vn, v/vt/vn, negative indices, polygons fanned from their first
// corner); skips comments, o, g, s, usemtl and mtllib. One vertex per distinct corner; a corner without a
// normal takes its face's unit normal, so it is a vertex of that face alone.
#pragma once
#include <filesystem>
#include <string>

#include "slicing/plane_cut.h"

// The mesh, or "" in `error` replaced by a message naming the file and line.
MeshArrays readObj(const std::filesystem::path& file, std::string& error);

// Writes the mesh as OBJ text (one v, vt and vn line per vertex, %.9g) to an open stream; false on a
// write error.
bool writeObj(std::FILE* out, const MeshArrays& mesh, const std::string& comment);
