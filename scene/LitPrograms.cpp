/*
 * Builds the four programs from one shader pair, differing only in their defines, and registers
 * them with a scene.
 */
#include "scene/LitPrograms.h"

#include "scene/Scene.h"

#include <string>

namespace {
const char* const VertexPath = "../shader/generic.vert";
const char* const FragmentPath = "../shader/generic.frag";
} // namespace

LitPrograms::LitPrograms()
    : lit(VertexPath, FragmentPath)
    , calm(VertexPath, FragmentPath, CalmDefines)
    , plain(VertexPath, FragmentPath, PlainDefines)
    , calmPlain(VertexPath, FragmentPath, std::string(CalmDefines) + PlainDefines)
{
}

void LitPrograms::attachTo(Scene& scene) const
{
    // Comes first because setCalmVariant clears the plain variants.
    scene.setCalmVariant(&lit, &calm);
    scene.setPlainVariants(&plain, &calmPlain);
}
