/*
 * Builds Mesh objects from a small hand-made cell and reads their GL buffers back to see what was
 * uploaded, who owns it and what a move leaves behind. The fixture supplies a texture that the
 * meshes only point to, and its TearDown fails a test that left a GL error. Buffer names are
 * copied out before a mesh is destroyed or assigned over, because that is the only way to ask the
 * driver about them afterwards. A current GL context is needed throughout.
 */
#include "BmpBytes.h"
#include "GlNames.h"

#include "gfx/DepthIndices.h"
#include "gfx/Mesh.h"
#include "gfx/MeshArrays.h"
#include "gfx/Texture.h"
#include "support/GlContext.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// One grid cell: four vertices, two triangles, every value distinct so that a
// buffer filled from the wrong array shows.
MeshArrays gridCell()
{
    MeshArrays arrays;
    // Positions run from 1 to 12 and normals from 101 to 112, so the two arrays have no value in
    // common.
    for (int i = 0; i < 12; ++i) {
        arrays.positions.push_back(1.0f + i);
        arrays.normals.push_back(101.0f + i);
    }
    arrays.indices = {0, 1, 2, 2, 1, 3};
    arrays.uvs = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f};
    return arrays;
}

GLint bufferSize(GLuint buffer)
{
    // Starts at -1, so a failed query cannot pass for an empty buffer.
    GLint size = -1;
    // Any buffer can be read through GL_ARRAY_BUFFER. Using it for index buffers too leaves the
    // element binding, which is vertex array state, alone.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return size;
}

template <typename T>
std::vector<T> bufferData(GLuint buffer, std::size_t count)
{
    // `count` is in elements, not bytes. If it asks for more than the buffer holds, GL reports an
    // error and the zeros stay.
    std::vector<T> data(count);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(T)), data.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return data;
}

GLint binding(GLenum which)
{
    GLint name = -1;
    glGetIntegerv(which, &name);
    return name;
}

bool allBuffersExist(const Mesh& mesh)
{
    // glIsBuffer is true only for a name that has been bound at least once, so this also shows
    // that the mesh went on to use each name it generated.
    for (GLuint name : mesh.bufferNames())
        if (!glIsBuffer(name))
            return false;
    return true;
}

bool noBufferExists(const std::array<GLuint, Mesh::BufferCount>& names)
{
    for (GLuint name : names)
        if (glIsBuffer(name))
            return false;
    return true;
}

class MeshTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir("brimvolley-mesh-");
        const std::string path = dir + "/skin.bmp";
        // Texture loads from a path, so a real 2 x 2 picture is written to disk for each test.
        writeFileBytes(path, makeBmp(2, 2, 24, patternBlock(8, 6, 2)));
        texture = std::make_unique<Texture>(path);
    }
    void TearDown() override
    {
        // The texture goes before the error check, so an error raised by its deletion counts too.
        // Meshes local to the test body are already gone by now.
        texture.reset();
        std::filesystem::remove_all(dir);
        EXPECT_EQ(takeGlError(), 0u);
    }

    std::string dir;
    std::unique_ptr<Texture> texture;
    const MeshArrays cell = gridCell();
};

TEST_F(MeshTest, EachBufferHoldsItsOwnArray)
{
    const Mesh mesh(cell, texture.get());
    EXPECT_EQ(mesh.indexCount(), 6);
    EXPECT_EQ(mesh.texture(), texture.get());
    // Sizes are in bytes: 12 floats make 48, 6 indices of 32 bits make 24 and 8 floats make 32.
    EXPECT_EQ(bufferSize(mesh.positionBuffer()), 48);
    EXPECT_EQ(bufferSize(mesh.normalBuffer()), 48);
    EXPECT_EQ(bufferSize(mesh.indexBuffer()), 24);
    EXPECT_EQ(bufferSize(mesh.uvBuffer()), 32);
    EXPECT_EQ(mesh.bufferNames()[Mesh::PositionBuffer], mesh.positionBuffer());
    EXPECT_EQ(mesh.bufferNames()[Mesh::NormalBuffer], mesh.normalBuffer());
    EXPECT_EQ(mesh.bufferNames()[Mesh::IndexBuffer], mesh.indexBuffer());
    EXPECT_EQ(mesh.bufferNames()[Mesh::UvBuffer], mesh.uvBuffer());
    EXPECT_EQ(mesh.bufferNames()[Mesh::DepthIndexBuffer], mesh.depthIndexBuffer());

    EXPECT_EQ(bufferData<float>(mesh.positionBuffer(), 12), cell.positions);
    EXPECT_EQ(bufferData<float>(mesh.normalBuffer(), 12), cell.normals);
    EXPECT_EQ(bufferData<std::uint32_t>(mesh.indexBuffer(), 6), cell.indices);
    EXPECT_EQ(bufferData<float>(mesh.uvBuffer(), 8), cell.uvs);

    // Two vertices at one point: the depth draw names the first for both.
    MeshArrays shared = cell;
    // Overwrites floats 9 to 11, the position of vertex 3, with those of vertex 0; its normal and
    // uv stay its own.
    std::copy(shared.positions.begin(), shared.positions.begin() + 3, shared.positions.begin() + 9);
    const Mesh welded(shared, nullptr);
    // The ordinary index buffer must still name vertex 3, or its normal and uv would be lost. Only
    // the depth list turns the closing 3 into 0.
    EXPECT_EQ(bufferData<std::uint32_t>(welded.indexBuffer(), 6), cell.indices);
    EXPECT_EQ(bufferData<std::uint32_t>(welded.depthIndexBuffer(), 6), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 0}));

    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), 0);
    // The helpers here do not touch the element binding, so a leftover name would come from
    // building a mesh.
    EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
}

TEST_F(MeshTest, WithoutATextureTheUvBufferIsStillFilled)
{
    const Mesh mesh(cell.positions, cell.indices, cell.normals, cell.uvs, nullptr);
    EXPECT_EQ(mesh.texture(), nullptr);
    EXPECT_EQ(bufferData<float>(mesh.uvBuffer(), 8), cell.uvs);
}

TEST_F(MeshTest, EmptyArraysGiveEmptyBuffers)
{
    const MeshArrays none;
    const Mesh mesh(none, nullptr);
    EXPECT_EQ(mesh.indexCount(), 0);
    EXPECT_TRUE(allBuffersExist(mesh));
    // Empty arrays still get their five names, each with a data store of 0 bytes.
    for (GLuint name : mesh.bufferNames())
        EXPECT_EQ(bufferSize(name), 0);
}

TEST_F(MeshTest, EveryMeshOwnsFiveNewBuffersAndOnlyThose)
{
    // Held by pointer so that it can be destroyed in mid-test while `second` lives on.
    auto first = std::make_unique<Mesh>(cell, texture.get());
    const Mesh second(cell, texture.get());
    const std::array<GLuint, Mesh::BufferCount> firstNames = first->bufferNames();
    std::vector<GLuint> names(firstNames.begin(), firstNames.end());
    for (GLuint name : second.bufferNames())
        names.push_back(name);
    // std::unique only finds neighbours that are equal, hence the sort.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "ten distinct names";
    // Checked separately because a single 0 among the names would still be distinct.
    EXPECT_EQ(std::count(names.begin(), names.end(), 0u), 0);

    const bool kept = keepsAName(nextBufferName, [&] { first.reset(); });
    EXPECT_FALSE(kept);
    EXPECT_TRUE(noBufferExists(firstNames));
    EXPECT_TRUE(allBuffersExist(second));
    EXPECT_EQ(bufferData<float>(second.positionBuffer(), 12), cell.positions);
    ASSERT_TRUE(glIsTexture(texture->id())) << "the texture belongs to someone else";
    glBindTexture(GL_TEXTURE_2D, texture->id());
    GLint width = 0;
    // The width shows that the image is still there, and not just the name.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 2);
}

TEST_F(MeshTest, MovingHandsTheBuffersOverAndEmptiesTheSource)
{
    Mesh first(cell, texture.get());
    const std::array<GLuint, Mesh::BufferCount> names = first.bufferNames();

    auto second = std::make_unique<Mesh>(std::move(first));
    // A moved-from mesh must hold zeros: glDeleteBuffers ignores 0, so its destructor cannot
    // delete names that now belong to `second`.
    for (GLuint name : first.bufferNames())
        EXPECT_EQ(name, 0u);
    EXPECT_EQ(first.indexCount(), 0);
    EXPECT_EQ(first.texture(), nullptr);
    EXPECT_EQ(second->bufferNames(), names);
    EXPECT_EQ(second->indexCount(), 6);
    EXPECT_EQ(second->texture(), texture.get());

    // The target starts with five buffers of its own, so the assignment has something to free as
    // well as something to take over.
    Mesh third(cell, nullptr);
    const std::array<GLuint, Mesh::BufferCount> replaced = third.bufferNames();
    third = std::move(*second);
    EXPECT_TRUE(noBufferExists(replaced)) << "the buffers it held are deleted";
    EXPECT_EQ(third.bufferNames(), names);
    for (GLuint name : second->bufferNames())
        EXPECT_EQ(name, 0u);
    EXPECT_EQ(second->indexCount(), 0);
    EXPECT_EQ(second->texture(), nullptr);
    second.reset(); // an emptied mesh deletes nothing
    // Had the emptied source kept its names, the reset above would have deleted the buffers
    // `third` now owns.
    EXPECT_TRUE(allBuffersExist(third));
}

} // namespace
