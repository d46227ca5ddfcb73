/*
 * Passes the drawing arguments to SceneObject and the grid to HeightField, then prepares the
 * finished object.
 */
#include "game/Terrain.h"

Terrain::Terrain(unsigned columns, unsigned rows, float scale, const std::vector<float>& heights, Scene* scene,
                 const Mesh* mesh, ShaderProgram* program, int colorMode)
    : SceneObject(scene, mesh, program, glm::mat4(1.0f), colorMode)
    , HeightField{columns, rows, scale, heights}
{
    prepare(program);
}

