// The committed tank models fit the game: where the shell leaves the barrel,
// where the track marks fall, how the tank stands, and that every face is a
// flat-shaded triangle the importer accepts. Read straight through Assimp
// (no GL), scaled by the importer's 0.01.
#include "support/TestPaths.h"

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr float ModelScale = 0.01f; // the importer's centimetres to world units
// In world units; at a scale of 0.01 this is half a unit of the model file.
constexpr float Tolerance = 0.005f;

// One Assimp mesh copied into plain vectors. `indices` holds the corners of all faces back to
// back, and `faceSizes` tells how many belong to each face.
struct Part {
    std::string name;
    std::vector<glm::vec3> positions; // scaled, one per face corner
    // Not scaled, as they are directions. Empty if the mesh has none, otherwise one per position.
    std::vector<glm::vec3> normals;
    std::vector<unsigned> faceSizes;
    std::vector<unsigned> indices;
};

// Reads with no post-processing flags, so that quads, missing normals and unshared vertices reach
// the tests as Assimp's reader delivers them. The scene belongs to the local importer and dies
// with it, which is why everything is copied into Parts. A file that fails to load records a test
// failure and gives an empty list.
std::vector<Part> loadModel(const std::string& name)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(sourceDir() + "/texture/Tiger/" + name, 0);
    if (scene == nullptr)
        ADD_FAILURE() << name << ": " << importer.GetErrorString();
    std::vector<Part> parts;
    for (unsigned k = 0; scene != nullptr && k < scene->mNumMeshes; ++k) {
        const aiMesh& mesh = *scene->mMeshes[k];
        Part part;
        part.name = mesh.mName.C_Str();
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            part.positions.emplace_back(p.x * ModelScale, p.y * ModelScale, p.z * ModelScale);
            if (mesh.mNormals != nullptr)
                part.normals.emplace_back(mesh.mNormals[v].x, mesh.mNormals[v].y, mesh.mNormals[v].z);
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            part.faceSizes.push_back(mesh.mFaces[f].mNumIndices);
            part.indices.insert(part.indices.end(), mesh.mFaces[f].mIndices,
                                mesh.mFaces[f].mIndices + mesh.mFaces[f].mNumIndices);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// Starts inside out, low at the largest float and high at the most negative one, so the first
// point added sets both corners. It needs lowest(), because min() is the smallest positive float.
// A box without points stays inside out.
struct Box {
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
    void add(const glm::vec3& p)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
};

Box boundsOf(const std::vector<Part>& parts)
{
    Box box;
    for (const Part& part : parts)
        for (const glm::vec3& p : part.positions)
            box.add(p);
    return box;
}

struct ModelCase {
    const char* file;
    // Only a lower bound; the exact mesh counts are held by the import tests.
    std::size_t minimumMeshes;
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.file; }

class TankModelFile : public testing::TestWithParam<ModelCase> {};

} // namespace

TEST_P(TankModelFile, HoldsFlatShadedTrianglesWithOutwardNormals)
{
    const std::vector<Part> parts = loadModel(GetParam().file);
    ASSERT_GE(parts.size(), GetParam().minimumMeshes);
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        ASSERT_FALSE(part.faceSizes.empty());
        // Equal sizes also make it valid to look up a normal with the index of a position below.
        ASSERT_EQ(part.normals.size(), part.positions.size()) << "mesh without normals";
        for (std::size_t f = 0; f < part.faceSizes.size(); ++f) {
            ASSERT_EQ(part.faceSizes[f], 3u) << "face " << f << " is not a triangle";
            // Face f starts at 3 * f only because each earlier face has already passed the
            // triangle check; a single quad would shift all that follow.
            const unsigned* corner = &part.indices[3 * f];
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(corner[k], part.positions.size());
            const glm::vec3 a = part.positions[corner[0]];
            const glm::vec3 b = part.positions[corner[1]];
            const glm::vec3 c = part.positions[corner[2]];
            // Points to the side from which a, b, c run counter-clockwise: (0,0,0), (1,0,0),
            // (0,1,0) give (0,0,1). A triangle without area gives NaN, which fails the comparison
            // below.
            const glm::vec3 geometric = glm::normalize(glm::cross(b - a, c - a));
            for (int k = 0; k < 3; ++k) {
                const glm::vec3 n = part.normals[corner[k]];
                // Checked before the dot product, which bounds the angle only for unit vectors: a
                // normal of length 2 tilted by 60 degrees would also give 1. With unit length,
                // 0.999 allows about 2.6 degrees.
                ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
                // Flat shading: each corner carries the face's own normal,
                // on the side the counter-clockwise winding faces.
                ASSERT_GT(glm::dot(n, geometric), 0.999f) << "face " << f << " corner " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GameModels, TankModelFile,
                         testing::Values(ModelCase{"gun.obj", 1}, ModelCase{"turret.obj", 2},
                                         ModelCase{"body.obj", 2}));

TEST(TankModel, MuzzleSitsWhereTheShellStarts)
{
    const std::vector<Part> gun = loadModel("gun.obj");
    const Box box = boundsOf(gun);
    // The barrel points along -x, so the smallest x is its front end.
    EXPECT_NEAR(box.low.x, -1.7f, Tolerance);

    // The muzzle face: every vertex at the front end, centred on the bore.
    Box muzzle;
    for (const Part& part : gun)
        for (const glm::vec3& p : part.positions)
            if (p.x < box.low.x + 0.001f)
                muzzle.add(p);
    // The middle of the box, not the mean of the vertices, so that corners crowded on one side do
    // not shift it.
    const glm::vec3 centre = 0.5f * (muzzle.low + muzzle.high);
    EXPECT_NEAR(centre.y, 0.9f, Tolerance);
    EXPECT_NEAR(centre.z, 0.0f, Tolerance);
    EXPECT_LT(muzzle.high.y - muzzle.low.y, 0.15f) << "the front end is wider than a muzzle";
}

TEST(TankModel, GunPointsAlongMinusXFromItsOrigin)
{
    // Takes the first mesh of the file as the barrel, so the order of objects in gun.obj matters
    // here.
    const Part barrel = loadModel("gun.obj").front();
    Box box;
    for (const glm::vec3& p : barrel.positions)
        box.add(p);
    // A long tube along -x at the bore height, in front of the origin.
    EXPECT_GT(box.high.x - box.low.x, 1.0f);
    EXPECT_LT(box.high.x, 0.0f);
    EXPECT_NEAR(0.5f * (box.low.y + box.high.y), 0.9f, Tolerance);
    EXPECT_LT(box.high.z - box.low.z, 0.15f);
}

TEST(TankModel, TracksRunUnderTheTrackMarksAndTheTankStandsOnTheGround)
{
    const std::vector<Part> body = loadModel("body.obj");
    // Found by object name, so renaming "tracks" in the model breaks this test.
    const auto tracks = std::find_if(body.begin(), body.end(), [](const Part& p) { return p.name == "tracks"; });
    ASSERT_NE(tracks, body.end());
    Box left;
    Box right;
    // One mesh holds both tracks and the sign of z parts them; a vertex at exactly 0 counts as
    // left. The middle of each box is the track's centre line: a track from 0.25 to 0.45 would
    // give 0.35.
    for (const glm::vec3& p : tracks->positions)
        (p.z > 0.0f ? right : left).add(p);
    EXPECT_NEAR(0.5f * (right.low.z + right.high.z), 0.35f, Tolerance);
    EXPECT_NEAR(0.5f * (left.low.z + left.high.z), -0.35f, Tolerance);
    // Each side is checked alone, as a tank leaning on one track would still have its lowest point
    // at 0.
    EXPECT_NEAR(left.low.y, 0.0f, 1e-6f);
    EXPECT_NEAR(right.low.y, 0.0f, 1e-6f);

    EXPECT_NEAR(boundsOf(body).low.y, 0.0f, 1e-6f) << "something hangs below the tracks";
    EXPECT_GE(boundsOf(loadModel("turret.obj")).low.y, 0.3f) << "the turret reaches into the running gear";
}

TEST(TankModel, HullHasTheSizeOfTheBattlefieldsTanks)
{
    const std::vector<Part> body = loadModel("body.obj");
    Box hull;
    // The first mesh in body.obj is measured as the hull for length, while the width below takes
    // in all meshes.
    for (const glm::vec3& p : body.front().positions)
        hull.add(p);
    EXPECT_GE(hull.high.x - hull.low.x, 1.4f);
    EXPECT_LE(hull.high.x - hull.low.x, 1.6f);
    const Box all = boundsOf(body);
    EXPECT_NEAR(all.high.z - all.low.z, 0.9f, 0.1f);
    // Centred on the origin it turns about.
    EXPECT_NEAR(all.high.z + all.low.z, 0.0f, 1e-4f);
    EXPECT_NEAR(0.5f * (hull.low.x + hull.high.x), 0.0f, 0.05f);
}

TEST(TankModel, StaysWithinAModestVertexBudget)
{
    std::size_t vertices = 0;
    // Nothing merges equal vertices on loading, so each face corner counts: 5000 leaves room for
    // 1666 triangles over the three files.
    for (const char* file : {"gun.obj", "turret.obj", "body.obj"})
        for (const Part& part : loadModel(file))
            vertices += part.positions.size();
    EXPECT_LE(vertices, 5000u);
}
