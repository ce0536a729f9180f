// .X files as the mesh loader takes them: counts the file's own size cannot hold, and faces that
// name vertices a mesh does not have, are refused before Assimp reads them; every shipped mesh
// still loads.
#include "DeviceTestSupport.h"

#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::Result;

// One triangle with a material list whose own text is LIST (its material count, index count and
// indices, then its materials).
std::string TriangleWithMaterials(const std::string& list) {
    return "xof 0303txt 0032\nMesh Tri01 {\n 3;\n 0.0;0.0;0.5;, 1.0;0.0;0.5;, 0.0;1.0;0.5;;\n 1;\n "
           "3;0,1,2;;\n"
           " MeshMaterialList { " +
           list + " }\n}\n";
}

constexpr const char* GreyMaterial = "{ 0.5;0.5;0.5;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }";

// The grey material with a texture of that file name.
std::string TexturedGrey(const std::string& file) {
    return "{ 0.5;0.5;0.5;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" + file + "\"; } }";
}

// One triangle; COUNT is the vertex count the file states.
std::string Triangle(const std::string& count) {
    return "xof 0303txt 0032\nMesh Tri01 {\n " + count +
           ";\n 0.0;0.0;0.5;, 1.0;0.0;0.5;, 0.0;1.0;0.5;;\n 1;\n 3;0,1,2;;\n}\n";
}

TEST(MeshFiles, CountsBeyondTheFileAndFacesBeyondTheVerticesAreRefused) {
    const struct {
        const char* what;
        std::string text;
        Result result;
    } cases[] = {
        {"as written", Triangle("3"), Result::Ok},
        {"digits in names, strings and GUIDs",
         "xof 0303txt 0032\ntemplate T99999999999 { <3D82AB44-62DA-11cf-AB39-0020AF71E433> }\n"
         "Material M { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
         "TextureFilename { \"tex99999999999.png\"; } }\n" +
             Triangle("3").substr(17),
         Result::Ok},
        // Assimp once cleared 15 GB for this file of a hundred bytes.
        {"a billion vertices", Triangle("1265000000"), Result::InvalidData},
        {"a billion vertices below zero", Triangle("-1265000000"), Result::InvalidData},
        {"a count past 64 bits", Triangle("99999999999999999999999"), Result::InvalidData},
        // Found by the fuzzer: Assimp's .X reader read through a null pointer on this file.
        {"a face of a mesh without vertices", "xof 0303txt 0032\nMesh{0,1,2;3;0,}", Result::InvalidData},
        {"a face naming the vertex past the last",
         "xof 0303txt 0032\nMesh Tri01 {\n 3;\n 0.0;0.0;0.5;, 1.0;0.0;0.5;, 0.0;1.0;0.5;;\n 1;\n "
         "3;0,1,3;;\n}\n",
         Result::InvalidData},
        {"a face without corners after a triangle",
         "xof 0303txt 0032\nMesh{3;0;0;0;,1;1;1;,2;2;2;;2;3;0,1,2;,0;;}", Result::InvalidData},
        {"a material list with its material",
         TriangleWithMaterials(std::string("1; 1; 0;; Material Grey ") + GreyMaterial), Result::Ok},
        {"a material list with a reference",
         std::string("xof 0303txt 0032\nMaterial Grey ") + GreyMaterial +
             TriangleWithMaterials("1; 1; 0;; { Grey }").substr(16),
         Result::Ok},
        // Found by the fuzzer: the misspelled object is skipped, and the face's material 0 is read
        // from an empty list.
        {"a material list whose material is of an unknown kind",
         TriangleWithMaterials(std::string("1; 1; 0;; MateriaL Grey ") + GreyMaterial), Result::InvalidData},
        // Found by the fuzzer: Assimp reads one material index for each index the file states,
        // and gives the faces past the mesh's last the stray ones.
        {"a material list with more indices than faces",
         TriangleWithMaterials(std::string("1; 2; 0, 0;; Material Grey ") + GreyMaterial),
         Result::InvalidData},
        {"a second material list in the mesh",
         TriangleWithMaterials(std::string("1; 1; 0;; Material Grey ") + GreyMaterial + " }\n" +
                               " MeshMaterialList { 1; 1; 0;; Material Grey " + GreyMaterial),
         Result::InvalidData},
        {"a material list without face indices",
         TriangleWithMaterials(std::string("1; 0;; Material Grey ") + GreyMaterial), Result::InvalidData},
        // Found by the fuzzer: Assimp takes the index for a large unsigned one.
        {"a normal's index below zero",
         Triangle("3").substr(0, Triangle("3").size() - 2) +
             " MeshNormals { 2; 0.0;0.0;1.0;, 0.0;0.0;1.0;; 1; 3;0,-1,1;; }\n}\n",
         Result::InvalidData},
        // Found by the fuzzer: Assimp reads the unknown byte as an object's name, so the braces
        // after it hold no material.
        {"a material list whose material follows a stray byte",
         TriangleWithMaterials(std::string("1; 1; 0;; \xF6 ") + GreyMaterial), Result::InvalidData},
        {"normals whose faces are missing",
         Triangle("3").substr(0, Triangle("3").size() - 2) + " MeshNormals { 1; 0.0;0.0;1.0;; 0; }\n}\n",
         Result::InvalidData},
        {"normals whose data is cut short by the closing brace",
         Triangle("3").substr(0, Triangle("3").size() - 2) + " MeshNormals { 2; 0.0;0.0;1.0;; }\n}\n",
         Result::InvalidData},
        {"normals whose face has fewer corners than the mesh's",
         Triangle("3").substr(0, Triangle("3").size() - 2) +
             " MeshNormals { 1; 0.0;0.0;1.0;; 1; 2;0,0;; }\n}\n",
         Result::InvalidData},
        {"normals as written",
         Triangle("3").substr(0, Triangle("3").size() - 2) +
             " MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;; }\n}\n",
         Result::Ok},
        // Assimp reads a NUL byte as part of a word, as the look before it does.
        {"a NUL byte where the vertex count belongs",
         std::string("xof 0303txt 0032\nMesh Tri01 {") + '\0' + Triangle("3").substr(29),
         Result::InvalidData},
        {"NUL bytes before the material of a material list",
         TriangleWithMaterials(std::string("1; 1; 0;; ") + '\0' + "\n Material Grey " + GreyMaterial),
         Result::InvalidData},
        // Found by the fuzzer: Assimp reads a quote in an unknown object as part of a word, so the
        // material list after it is read, and its misspelled material leaves the list empty.
        {"a stray quote before a material list",
         TriangleWithMaterials(std::string("1; 1; 0;; MateriaL Grey ") + GreyMaterial)
                 .insert(Triangle("3").size() - 2, " Junk { \"; }\n") +
             "Material Other { 0.5;0.5;0.5;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "
             "\"grey.png\"; } }\n",
         Result::InvalidData},
        {"a texture name with spaces",
         TriangleWithMaterials(std::string("1; 1; 0;; Material Grey ") + TexturedGrey("grey tex.png")),
         Result::Ok},
        {"a texture name holding a brace",
         TriangleWithMaterials(std::string("1; 1; 0;; Material Grey ") + TexturedGrey("gr}ey.png")),
         Result::InvalidData},
        {"a texture name without its end",
         TriangleWithMaterials(std::string("1; 1; 0;; Material Grey ") +
                               TexturedGrey("grey.png").substr(0, 80)),
         Result::InvalidData},
        {"an unnamed mesh", "xof 0303txt 0032\nMesh {" + Triangle("3").substr(30), Result::Ok},
        {"a template named Mesh before the data",
         "xof 0303txt 0032\ntemplate Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; }\n" +
             Triangle("3").substr(17),
         Result::Ok},
    };
    platform::NullDevice device({64, 64});
    for (const auto& c : cases) {
        platform::Mesh mesh("tri");
        EXPECT_EQ(mesh.Create(device, testing_support::WriteScratchFile("tri.x", c.text)), c.result)
            << c.what;
        EXPECT_EQ(mesh.NumFaces(), c.result == Result::Ok ? 1u : 0u) << c.what;
    }
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_GAME_DIR "/meshes")) {
        platform::Mesh mesh("shipped");
        EXPECT_EQ(mesh.Create(device, entry.path().string()), Result::Ok) << entry.path();
        EXPECT_GT(mesh.NumFaces(), 0u) << entry.path();
    }
}

} // namespace
