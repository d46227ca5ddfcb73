#pragma once
#include "gfx/MeshArrays.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Mesh;

// Reads a Wavefront OBJ file through Assimp (no post-processing) and appends
// one untextured Mesh per mesh of the file, in file order, to `meshes`.
// Positions are the stored ones times 0.01; normals are taken as stored;
// indices as stored per face; no texture coordinates.
//
// Throws std::runtime_error and appends nothing when:
//   the library cannot read the file        the library's own error text
//   a mesh has no normals                   "Model mesh has no normals"
//   a face is not a triangle                "Model faces must be triangles"
//   a face names a vertex the mesh lacks    "Model face index out of range"
// A file the library reads as holding no mesh appends nothing and is not an
// error here (the caller decides; see requireModelMeshes).
void importModel(const std::string& path, std::vector<std::unique_ptr<Mesh>>& meshes);

// The reading and the checks of importModel without the upload: one
// MeshArrays per mesh of the file, in file order (empty `uvs`). Needs no GL
// context. Throws exactly what importModel throws.
std::vector<MeshArrays> readModel(const std::string& path);

// Throws std::runtime_error("Model holds no mesh") when an import that started
// at `firstNew` appended nothing to `meshes`.
void requireModelMeshes(const std::vector<std::unique_ptr<Mesh>>& meshes, std::size_t firstNew);
