/*
 * Turns a model file into CPU arrays and then into GPU meshes, in stages that each finish before
 * the next starts: read, check every mesh, copy, upload, append. A failure while reading, checking
 * or uploading therefore leaves the caller's list unchanged.
 */
#include "gfx/ModelImport.h"

#include "gfx/Mesh.h"
#include "gfx/MeshArrays.h"

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <stdexcept>

namespace {

constexpr float ModelUnitScale = 0.01f; // model files are in centimetres
constexpr unsigned TriangleCorners = 3;

// The copying loop in readModel relies on these checks: it reads a normal for each vertex and
// copies face indices untested. With 24 vertices the valid indices are 0 to 23, so 24 is refused.
void validate(const aiMesh& mesh)
{
    if (mesh.mNumVertices > 0 && mesh.mNormals == nullptr)
        throw std::runtime_error("Model mesh has no normals");
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != TriangleCorners)
            throw std::runtime_error("Model faces must be triangles");
        for (unsigned k = 0; k < face.mNumIndices; ++k)
            if (face.mIndices[k] >= mesh.mNumVertices)
                throw std::runtime_error("Model face index out of range");
    }
}

} // namespace

std::vector<MeshArrays> readModel(const std::string& path)
{
    // The importer owns the scene, so it must live until the last array has been copied out of it.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr)
        throw std::runtime_error(importer.GetErrorString());

    for (unsigned k = 0; k < scene->mNumMeshes; ++k)
        validate(*scene->mMeshes[k]);

    std::vector<MeshArrays> result(scene->mNumMeshes);
    for (unsigned k = 0; k < scene->mNumMeshes; ++k) {
        const aiMesh& mesh = *scene->mMeshes[k];
        MeshArrays& arrays = result[k];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            arrays.indices.insert(arrays.indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
        }
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            const aiVector3D& n = mesh.mNormals[v];
            arrays.positions.insert(arrays.positions.end(),
                                    {p.x * ModelUnitScale, p.y * ModelUnitScale, p.z * ModelUnitScale});
            // Scaling all axes equally turns no direction, so normals are copied unscaled.
            arrays.normals.insert(arrays.normals.end(), {n.x, n.y, n.z});
        }
    }
    return result;
}

void importModel(const std::string& path, std::vector<std::unique_ptr<Mesh>>& meshes)
{
    // If a later upload throws, this local list deletes the meshes already made.
    std::vector<std::unique_ptr<Mesh>> imported;
    for (const MeshArrays& arrays : readModel(path))
        imported.push_back(std::make_unique<Mesh>(arrays, nullptr));
    for (auto& mesh : imported)
        meshes.push_back(std::move(mesh));
}

void requireModelMeshes(const std::vector<std::unique_ptr<Mesh>>& meshes, std::size_t firstNew)
{
    // The caller passes the list's size from before the import: with 3 meshes then and still 3
    // now, nothing was added.
    if (meshes.size() <= firstNew)
        throw std::runtime_error("Model holds no mesh");
}
