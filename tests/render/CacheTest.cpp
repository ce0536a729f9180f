// The texture and mesh caches on the null device, in a scratch folder of their own.
#include "ScratchFolder.h"

#include "platform/Image.h"
#include "platform/NullDevice.h"
#include "render/MeshCache.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks that the texture and mesh caches load a file once per name, hand back the same object
// afterwards and keep no entry for a failed load. Each test writes its own files into a scratch
// folder that is the current folder while it runs, because the caches are given bare file names.
// Both caches share one null device, which is declared before them and so outlives them.
class Caches : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir / "textures");
        fs::create_directories(dir / "meshes");
        saved = fs::current_path();
        fs::current_path(dir);
        textures.SetDevice(&device);
        meshes.SetDevice(&device);
    }
    // The caches let go of their resources while the device still exists, and the old current
    // folder is restored before the scratch folder's object is destroyed.
    void TearDown() override {
        textures.ReleaseAll();
        meshes.ReleaseAll();
        fs::current_path(saved);
    }
    void WritePng(const std::string& name, int w, int h) {
        platform::Image img;
        img.width = w;
        img.height = h;
        // Four bytes a pixel, so an 8 by 4 picture takes 128; the size_t cast keeps the product
        // out of int.
        img.rgba.assign(size_t(w) * h * 4, 200);
        ASSERT_TRUE(platform::SavePng((dir / "textures" / name).string(), img));
    }

    testing_support::ScratchFolder scratch;
    const fs::path& dir = scratch.Path();
    fs::path saved;
    platform::NullDevice device{{64, 64}};
    render::TextureCache textures;
    render::MeshCache meshes;
};

TEST_F(Caches, SameNameGivesTheSameTexture) {
    WritePng("Title.png", 8, 4);
    platform::Texture* a = textures.LoadTexture("Title.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Width(), 8);
    EXPECT_EQ(textures.LoadTexture("Title.png"), a);
    EXPECT_EQ(textures.Size(), 1u);
    textures.ReleaseAll();
    EXPECT_EQ(textures.Size(), 0u);
}

TEST_F(Caches, AFailedLoadIsNotRemembered) {
    EXPECT_EQ(textures.LoadTexture("late.png"), nullptr);
    EXPECT_EQ(textures.Size(), 0u);
    // The file appears after the first attempt, so this load succeeds only if the cache goes back
    // to the disk instead of recalling the miss.
    WritePng("late.png", 2, 2);
    platform::Texture* t = textures.LoadTexture("late.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(textures.LoadTexture("late.png"), t);
}

TEST_F(Caches, NamesDifferingInCaseAreTwoEntries) {
    WritePng("Wall.png", 2, 2);
    // Where the file system ignores case this overwrites the first file. The test still holds, as
    // it compares entries and not their sizes.
    WritePng("wall.png", 4, 4);
    platform::Texture* upper = textures.LoadTexture("Wall.png");
    platform::Texture* lower = textures.LoadTexture("wall.png");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(textures.Size(), 2u);
}

TEST_F(Caches, NewMeshTakesItsDiffuseColourAsAmbient) {
    // One red triangle whose three corners share a single normal. The material lists diffuse,
    // power, specular and emissive but has no field for ambient, so the ambient checked below has
    // to come from the diffuse colour.
    std::ofstream(dir / "meshes" / "tri.x") << R"(xof 0303txt 0032
Mesh tri {
 3;
 0.0;0.0;0.0;,
 1.0;0.0;0.0;,
 0.0;1.0;0.0;;
 1;
 3;0,2,1;;
 MeshNormals {
  1;
  0.0;0.0;-1.0;;
  1;
  3;0,0,0;;
 }
 MeshMaterialList {
  1;
  1;
  0;;
  Material {
   1.0;0.0;0.0;1.0;;
   8.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
  }
 }
}
)";
    platform::Mesh* m = meshes.LoadMesh("tri.x");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name(), "tri.x") << "a mesh is named after its file";
    EXPECT_EQ(m->NumVertices(), 3u);
    EXPECT_EQ(m->NumFaces(), 1u);
    ASSERT_EQ(m->Materials().size(), 1u);
    const auto& mat = m->Materials()[0];
    EXPECT_EQ(mat.diffuse, (platform::ColorValue{1, 0, 0, 1}));
    EXPECT_EQ(mat.ambient, (platform::ColorValue{1, 0, 0, 1}));
    EXPECT_EQ(meshes.LoadMesh("tri.x"), m);
    EXPECT_EQ(meshes.LoadMesh("missing.x"), nullptr);
    // Still the triangle alone: the missing file added no entry.
    EXPECT_EQ(meshes.Size(), 1u);
    // The vertex buffer reads back what the file holds.
    void* data = nullptr;
    ASSERT_TRUE(platform::Succeeded(m->GetVertexBuffer()->Lock(0, 0, &data, platform::LockFlag::ReadOnly)));
    const float* v = static_cast<const float*>(data);
    float maxX = 0;
    for (size_t i = 0; i < 3; ++i) {
        // Vertices lie eight floats apart with x first, so this reads v[0], v[8] and v[16]. The
        // largest x is 1 whatever order the vertices are stored in.
        maxX = std::max(maxX, v[i * 8]);
    }
    m->GetVertexBuffer()->Unlock();
    EXPECT_FLOAT_EQ(maxX, 1.0f);
}

} // namespace
