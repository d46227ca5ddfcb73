// importModel: one Mesh per mesh of an OBJ file, appended in file order,
// positions scaled by 0.01, normals and indices as stored; bad files append
// nothing. Shares the process's hidden GL window.
#include "support/GlContext.h"
#include "support/TestPaths.h"

#include "gfx/Gl.h"
#include "gfx/Mesh.h"
#include "gfx/ModelImport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using MeshList = std::vector<std::unique_ptr<Mesh>>;

// Copies `count` elements of type T back out of a GL buffer. GL_COPY_READ_BUFFER is used because
// binding there leaves the vertex array and its index buffer binding alone. `count` is in
// elements, not bytes: 9 floats ask for 36 bytes. Asking for more than the buffer holds is a GL
// error, which leaves the zeros in `data` and shows up in TearDown.
template <typename T>
std::vector<T> readBuffer(GLuint buffer, std::size_t count)
{
    std::vector<T> data(count);
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(T)), data.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return data;
}

// The size starts at -1 so that a failed query cannot pass for an empty buffer, since 0 is a value
// the tests expect for texture coordinates.
GLint bufferSize(GLuint buffer)
{
    GLint size = -1;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return size;
}

// Three objects of 1, 2 and 3 triangles. The normal (0, 0, 2) is not unit
// length on purpose: the importer must keep it as stored.
const char* const ThreeMeshes = R"(# three meshes
v 0 0 0
v 100 250 -50
v 0 100 0
v 30 0 10
vn 0 0 2
vn 0.6 0 0
o first
f 1//1 2//1 3//1
o second
f 1//2 3//2 4//2
f 2//2 3//2 4//2
o third
f 1//1 2//1 4//1
f 2//1 3//1 4//1
f 1//2 3//2 4//2
)";

// Most tests import this first, so that the list already holds one mesh and "appended nothing" can
// be told apart from "cleared the list".
const char* const OneMesh = "# one triangle\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\no only\nf 1//1 2//1 3//1\n";

class ModelImport : public testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempDir("brimvolley_model_");
        // The result is dropped on purpose: an error left pending by earlier GL work must not be
        // charged to this test in TearDown.
        takeGlError();
    }
    void TearDown() override
    {
        // This also covers imports that threw, so a rejected file must not leave a GL error
        // behind. EXPECT rather than ASSERT lets the folder be removed either way.
        EXPECT_EQ(takeGlError(), 0u);
        std::filesystem::remove_all(folder);
    }

    // Writes `text` into the test's folder and returns its path. The temporary stream closes at
    // the end of its statement, so the file is complete before the importer opens it; binary mode
    // keeps the line ends as given.
    std::string fixture(const std::string& name, const std::string& text) const
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string folder;
};

} // namespace

TEST_F(ModelImport, AppendsOneMeshPerObjectInFileOrderBehindTheList)
{
    MeshList meshes;
    importModel(fixture("one.obj", OneMesh), meshes);
    ASSERT_EQ(meshes.size(), 1u);
    // The list may reallocate while it grows, but the Mesh behind a unique_ptr keeps its address.
    // Comparing raw pointers therefore proves that the old mesh was kept and not rebuilt.
    const Mesh* earlier = meshes[0].get();

    importModel(fixture("three.obj", ThreeMeshes), meshes);
    ASSERT_EQ(meshes.size(), 4u);
    EXPECT_EQ(meshes[0].get(), earlier);
    // Three indices per triangle: 1, 2 and 3 triangles give 3, 6 and 9. Slot 0 still holds the
    // mesh from the first import.
    EXPECT_EQ(meshes[1]->indexCount(), 3);
    EXPECT_EQ(meshes[2]->indexCount(), 6);
    EXPECT_EQ(meshes[3]->indexCount(), 9);
    for (const auto& mesh : meshes) {
        EXPECT_EQ(mesh->texture(), nullptr);
        // The files have no texture coordinates. The buffer must still exist, as the query on
        // buffer 0 would fail and return -1.
        EXPECT_EQ(bufferSize(mesh->uvBuffer()), 0);
    }
    // The second argument is the list's size before the import: 4 meshes now against 1 then means
    // something was added.
    EXPECT_NO_THROW(requireModelMeshes(meshes, 1));
}

TEST_F(ModelImport, ScalesPositionsAndKeepsNormalsAndIndicesAsStored)
{
    MeshList meshes;
    importModel(fixture("three.obj", ThreeMeshes), meshes);
    ASSERT_EQ(meshes.size(), 3u);

    // The first object: corners 1, 2, 3 with normal 1.
    const Mesh& first = *meshes[0];
    // The size is checked separately because reading 9 floats would not reveal extra ones behind
    // them.
    EXPECT_EQ(bufferSize(first.positionBuffer()), GLint(9 * sizeof(float)));
    // Corner 2 is stored as (100, 250, -50) and comes out as (1, 2.5, -0.5).
    EXPECT_THAT(readBuffer<float>(first.positionBuffer(), 9),
                testing::ElementsAre(0.0f, 0.0f, 0.0f, 1.0f, 2.5f, -0.5f, 0.0f, 1.0f, 0.0f));
    EXPECT_THAT(readBuffer<float>(first.normalBuffer(), 9),
                testing::ElementsAre(0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f));
    EXPECT_THAT(readBuffer<std::uint32_t>(first.indexBuffer(), 3), testing::ElementsAre(0u, 1u, 2u));

    // The second object: its own vertices, indexed from 0 again.
    const Mesh& second = *meshes[1];
    // Two triangles give 6 corners of 3 floats. File vertices 2 and 3 belong to both triangles and
    // are still stored once per corner.
    EXPECT_EQ(bufferSize(second.positionBuffer()), GLint(18 * sizeof(float)));
    const std::vector<float> normals = readBuffer<float>(second.normalBuffer(), 18);
    for (std::size_t v = 0; v < 6; ++v)
        EXPECT_THAT(std::vector<float>(normals.begin() + 3 * v, normals.begin() + 3 * v + 3),
                    testing::ElementsAre(0.6f, 0.0f, 0.0f));
    const std::vector<float> positions = readBuffer<float>(second.positionBuffer(), 18);
    // Floats 6 to 8 are the third corner, file vertex 4 at (30, 0, 10). FloatEq allows for
    // rounding, since 0.01 has no exact binary form.
    EXPECT_THAT(std::vector<float>(positions.begin() + 6, positions.begin() + 9),
                testing::ElementsAre(testing::FloatEq(0.3f), 0.0f, testing::FloatEq(0.1f)));
    const std::vector<std::uint32_t> indices = readBuffer<std::uint32_t>(second.indexBuffer(), 6);
    // Had the numbering run on from the first object's 3 vertices, the indices would reach 8.
    for (std::uint32_t index : indices)
        EXPECT_LT(index, 6u);
}

TEST_F(ModelImport, MissingFileThrowsTheLibrarysMessageAndLeavesTheListAlone)
{
    MeshList meshes;
    importModel(fixture("one.obj", OneMesh), meshes);
    try {
        importModel(folder + "/no-such-model.obj", meshes);
        // FAIL records the failure and returns without throwing, so the catch below cannot swallow
        // it.
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_STRNE(e.what(), "");
    }
    EXPECT_EQ(meshes.size(), 1u);
}

// A file without geometry is no error to importModel itself. requireModelMeshes turns it into one
// by comparing the list's size with the size before the import, here 1 against 1.
TEST_F(ModelImport, FileWithoutMeshesAppendsNothingAndIsRefusedByTheCaller)
{
    MeshList meshes;
    importModel(fixture("one.obj", OneMesh), meshes);
    const std::size_t before = meshes.size();
    EXPECT_NO_THROW(importModel(fixture("empty.obj", "# a model file holding no geometry at all\no nothing\n"),
                                meshes));
    EXPECT_EQ(meshes.size(), before);
    try {
        requireModelMeshes(meshes, before);
        FAIL() << "an import that added nothing was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Model holds no mesh");
    }
}

struct BadModel {
    // Serves as file name and as test name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* text;
    const char* message; // exact text we own, or a piece of the library's
    // Selects the comparison: true wants the whole message to match, false only a part of it.
    bool ours;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes, so it has to stay in the same namespace as BadModel.
void PrintTo(const BadModel& c, std::ostream* out) { *out << c.name; }

class BadModelFile : public ModelImport, public testing::WithParamInterface<BadModel> {};

TEST_P(BadModelFile, ThrowsAndAppendsNothing)
{
    const BadModel& c = GetParam();
    MeshList meshes;
    importModel(fixture("one.obj", OneMesh), meshes);
    try {
        importModel(fixture(std::string(c.name) + ".obj", c.text), meshes);
        FAIL() << "no error for " << c.name;
    } catch (const std::runtime_error& e) {
        if (c.ours)
            EXPECT_STREQ(e.what(), c.message);
        else
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
    }
    // Still just the mesh imported first. For quad_in_second_mesh, an importer that appended as it
    // went would leave 2 here.
    EXPECT_EQ(meshes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadModelFile,
    testing::Values(
        BadModel{"no_normals", "# no normals\nv 0 0 0\nv 1 0 0\nv 0 1 0\no a\nf 1 2 3\n", "Model mesh has no normals",
                 true},
        BadModel{"quad", "# a quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\no a\nf 1//1 2//1 3//1 4//1\n",
                 "Model faces must be triangles", true},
        // A good first mesh does not survive a bad second one.
        BadModel{"quad_in_second_mesh",
                 "# good, then a quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\no good\nf 1//1 2//1 3//1\n"
                 "o bad\nf 1//1 2//1 3//1 4//1\n",
                 "Model faces must be triangles", true},
        // Assimp drops every normal of a mesh when one normal index is out of range.
        BadModel{"normal_index_out_of_range",
                 "# bad normal index\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\no a\nf 1//1 2//1 3//9\n",
                 "Model mesh has no normals", true},
        // Assimp itself refuses a vertex index out of range: its own message.
        BadModel{"vertex_index_out_of_range",
                 "# bad vertex index\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\no a\nf 1//1 2//1 7//1\n",
                 "vertex index out of range", false}),
    [](const testing::TestParamInfo<BadModel>& info) { return std::string(info.param.name); });

struct GameModel {
    const char* file;
    // An exact count: a model exported again with more or fewer objects needs its row changed.
    std::size_t meshes;
};

void PrintTo(const GameModel& c, std::ostream* out) { *out << c.file; }

class GameModelImport : public ModelImport, public testing::WithParamInterface<GameModel> {};

TEST_P(GameModelImport, ImportsTheCommittedModel)
{
    MeshList meshes;
    importModel(sourceDir() + "/texture/Tiger/" + GetParam().file, meshes);
    EXPECT_EQ(meshes.size(), GetParam().meshes);
    EXPECT_NO_THROW(requireModelMeshes(meshes, 0));
    for (const auto& mesh : meshes)
        EXPECT_GT(mesh->indexCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tiger, GameModelImport,
                         testing::Values(GameModel{"gun.obj", 3}, GameModel{"turret.obj", 3},
                                         GameModel{"body.obj", 4}));
