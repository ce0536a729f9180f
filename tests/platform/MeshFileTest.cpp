// .X files as the mesh loader takes them: damaged ones (those the fuzzer found among them) are
// refused with the file, the line and what was expected there, and leave the mesh empty; every
// shipped mesh loads.
#include "DamagedMeshes.h"
#include "DeviceTestSupport.h"

#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::Result;

TEST(MeshFiles, DamagedFilesAreRefusedWithTheirLineAndWhatWasExpected) {
    platform::NullDevice device({64, 64});
    for (const testing_support::DamagedMesh& c : testing_support::DamagedMeshes()) {
        platform::Mesh mesh("tri");
        std::string errors;
        const Result result =
            mesh.Create(device, testing_support::WriteScratchFile("tri.x", c.text), &errors);
        // An empty refusal marks a variant that the loader has to accept, with its one triangle
        // and no message. The others must fail and leave neither faces nor vertices.
        if (c.refusal.empty()) {
            EXPECT_EQ(result, Result::Ok) << c.what << ": " << errors;
            EXPECT_EQ(mesh.NumFaces(), 1u) << c.what;
            EXPECT_EQ(errors, "") << c.what;
        } else {
            EXPECT_EQ(result, Result::InvalidData) << c.what;
            EXPECT_EQ(mesh.NumFaces(), 0u) << c.what;
            EXPECT_EQ(mesh.NumVertices(), 0u) << c.what;
            // The expected refusal is looked for inside the message, so other text may stand
            // around it.
            EXPECT_NE(errors.find(c.refusal), std::string::npos) << c.what << ": " << errors;
        }
    }
}

// The file's alpha is not the game's opacity: meshes are drawn opaque, as they always were.
TEST(MeshFiles, MaterialsAreOpaqueAndKeepTheirTextureNamesAsWritten) {
    platform::NullDevice device({64, 64});
    platform::Mesh mesh("tri");
    // The material gives, in order, diffuse with an alpha of 0.25, power 9, specular, emissive and
    // a texture name. Each value differs from the others, so a swapped field would show.
    const std::string text = "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n "
                             "MeshMaterialList { 1; 1; 0;; "
                             "Material { 0.2;0.4;0.6;0.25;; 9; 0.1;0.2;0.3;; 0.4;0.5;0.6;; TextureFilename { "
                             "\"maps\\grey.png\"; } } "
                             "}\n}\n";
    ASSERT_EQ(mesh.CreateFromMemory(device, std::vector<std::uint8_t>(text.begin(), text.end()),
                                    testing_support::ScratchFolder().string()),
              Result::Ok);
    ASSERT_EQ(mesh.Materials().size(), 1u);
    const platform::MeshMaterial& m = mesh.Materials()[0];
    // The alpha of 0.25 is read past and replaced by 1. The colours are compared exactly, so the
    // reader must round 0.2 to the same float as the compiler does.
    EXPECT_EQ(m.diffuse, (platform::ColorValue{0.2f, 0.4f, 0.6f, 1}));
    // The material in the file has no ambient colour, so it comes out black and opaque.
    EXPECT_EQ(m.ambient, (platform::ColorValue{0, 0, 0, 1}));
    EXPECT_EQ(m.specular, (platform::ColorValue{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(m.emissive, (platform::ColorValue{0.4f, 0.5f, 0.6f, 1}));
    EXPECT_EQ(m.power, 9.0f);
    // The name holds a single backslash, doubled here only by C++ quoting, and the loader keeps it
    // unconverted.
    EXPECT_EQ(m.textureFile, "maps\\grey.png");
    // The load still succeeds although no texture comes with the name.
    EXPECT_EQ(m.texture, nullptr);
}

TEST(MeshFiles, AMissingFileIsNotFound) {
    platform::NullDevice device({64, 64});
    platform::Mesh mesh("missing");
    std::string errors;
    const std::string path = (testing_support::ScratchFolder() / "missing.x").string();
    EXPECT_EQ(mesh.Create(device, path, &errors), Result::NotFound);
    // The whole message is compared, so it has to begin with the path exactly as it was passed in.
    EXPECT_EQ(errors, path + ": not found");
}

TEST(MeshFiles, EveryShippedMeshLoads) {
    platform::NullDevice device({64, 64});
    // The macro must be a string literal, since it is joined to the folder name at compile time.
    // Each entry of the folder is loaded as a mesh, so a file of another kind placed there would
    // fail the test.
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_GAME_DIR "/meshes")) {
        platform::Mesh mesh("shipped");
        std::string errors;
        EXPECT_EQ(mesh.Create(device, entry.path().string(), &errors), Result::Ok) << entry.path() << errors;
        EXPECT_GT(mesh.NumFaces(), 0u) << entry.path();
    }
}

} // namespace
