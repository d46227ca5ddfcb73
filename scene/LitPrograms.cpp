#include "scene/LitPrograms.h"

#include "scene/Scene.h"

#include <string>

namespace {
const char* const VertexPath = "../shader/generic.vert";
const char* const FragmentPath = "../shader/generic.frag";
} // namespace

std::string LitPrograms::materialDefines(int colorMode)
{
    return "#define MATERIAL " + std::to_string(colorMode) + "\n";
}

LitPrograms::LitPrograms()
    : lit(VertexPath, FragmentPath)
    , calm(VertexPath, FragmentPath, CalmDefines)
    , plain(VertexPath, FragmentPath, PlainDefines)
    , calmPlain(VertexPath, FragmentPath, std::string(CalmDefines) + PlainDefines)
{
    materials.reserve(2 * Scene::MaterialCount);
    for (int mode = 0; mode < Scene::MaterialCount; ++mode) {
        materials.emplace_back(VertexPath, FragmentPath, CalmDefines + materialDefines(mode));
        materials.emplace_back(VertexPath, FragmentPath, materialDefines(mode));
    }
}

const ShaderProgram& LitPrograms::material(int colorMode, bool struck) const
{
    return materials.at(static_cast<std::size_t>(2 * colorMode + (struck ? 1 : 0)));
}

void LitPrograms::attachTo(Scene& scene) const
{
    scene.setCalmVariant(&lit, &calm);
    scene.setPlainVariants(&plain, &calmPlain);
    Scene::MaterialVariants variants;
    for (int mode = 0; mode < Scene::MaterialCount; ++mode) {
        variants.calm[mode] = &material(mode, false);
        variants.struck[mode] = &material(mode, true);
    }
    scene.setMaterialVariants(variants);
}
