// The text .X reader on its own: what it takes (comments, templates, frames, references, the
// exporters' variations), how it reads numbers, and how it says where and why a file is refused.
#include "platform/XFileReader.h"
#include "platform/XFileTokens.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

using platform::XFileError;
using platform::XFileScene;

// Each test writes a small .X text as a string, hands its bytes to the reader under the name m.x,
// and looks at one of two results. Either it compares the message of the refusal, through a helper
// that turns the reader's exception into a string, or it keeps the scene and checks its frames,
// meshes and materials. Most texts are put together from a shared first line and a shared
// one-triangle mesh, whose line breaks fix the line numbers the expected messages give, so
// changing those two strings moves the numbers.
XFileScene Read(const std::string& text) {
    return platform::ReadXFile({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "m.x");
}

// The reader's message for TEXT, empty when it reads the file.
std::string Refusal(const std::string& text) {
    // Only the reader's own error becomes a message. An exception of another type passes through
    // and fails the calling test, so it can't be mistaken for a refusal.
    try {
        Read(text);
    } catch (const XFileError& e) {
        return e.what();
    }
    // The empty string stands for "accepted"; the scene that was read is dropped here.
    return "";
}

const std::string Header = "xof 0303txt 0032\n";
const std::string Tri = "Mesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n";

// A mesh of one triangle with NESTED before its closing brace, lines 2 to 7 of the file.
std::string TriWith(const std::string& nested) {
    return Header + Tri.substr(0, Tri.size() - 2) + nested + "\n}\n";
}

TEST(XFileReader, TakesWhatExportersWriteAroundTheData) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"comments of both kinds, between numbers too",
         Header +
             "# made by hand\nMesh { // the triangle\n 3; # three\n 0;0;0;, 1;0;0;, // next\n 0;1;0;;\n 1;\n "
             "3;0,1,2;;\n}\n"},
        {"a template with restrictions and comments",
         Header +
             "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices; // }\n [...]\n}\n" +
             Tri},
        {"a Header object", Header + "Header { 1; 0; 1; }\n" + Tri},
        {"version 3.2 with 64-bit floats", "xof 0302txt 0064\n" + Tri},
        {"names with digits, dashes and points", Header + "Mesh Box-01.shape_2 {" + Tri.substr(6)},
        {"a class id after the opening brace",
         Header + "Mesh Tri { <3D82AB44-62DA-11cf-AB39-0020AF71E433>" + Tri.substr(6)},
        {"a material list ending its indices with one semicolon",
         TriWith("MeshMaterialList { 1; 1; 0; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }")},
        {"a material list ending its indices with two",
         TriWith("MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }")},
        {"a reference with a class id",
         Header + "Material Red { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n" +
             TriWith("MeshMaterialList { 1; 1; 0;; { Red <3D82AB44-62DA-11cf-AB39-"
                     "0020AF71E433> } }")
                 .substr(Header.size())},
        {"lists in any order",
         TriWith("MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }\n MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }")},
        {"CR LF line ends",
         "xof 0303txt 0032\r\nMesh {\r\n 3;\r\n 0;0;0;, 1;0;0;, 0;1;0;;\r\n 1;\r\n 3;0,1,2;;\r\n}\r\n"},
    };
    // Comparing with the empty string, instead of checking for a throw, makes a failing case print
    // the message with which the reader refused it.
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal(c.text), "") << c.what;
    }
}

TEST(XFileReader, RefusesWhatItDoesNotReadWithTheLineAndWhatWasExpected) {
    std::string frames64, frames65;
    for (int i = 0; i < 64; ++i) {
        frames64 += "Frame {\n";
    }
    frames65 = frames64 + "Frame {\n";
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"an object of another kind at the top", Header + "AnimationSet { }\n",
         "m.x:2: expected a Frame, a Mesh, a Material or a template, found 'AnimationSet'"},
        {"an object of another kind in a mesh", TriWith("VertexDuplicationIndices { 3; 3; 0, 1, 2; }"),
         "m.x:7: expected MeshNormals, MeshTextureCoords, MeshMaterialList or '}' closing the mesh, found "
         "'VertexDuplicationIndices'"},
        {"an object of another kind in a frame", Header + "Frame {\n AnimationKey { }\n}\n",
         "m.x:3: expected a FrameTransformMatrix, a Frame, a Mesh or '}' closing the frame, found "
         "'AnimationKey'"},
        {"a frame's second transform",
         Header + "Frame {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
                  " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n}\n",
         "m.x:4: expected a Frame, a Mesh or '}' closing the frame, found 'FrameTransformMatrix'"},
        {"a matrix of fifteen values",
         Header + "Frame {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,1;; }\n}\n",
         "m.x:3: expected ',' before matrix value 16 of 16, found ';'"},
        {"frames 65 deep", Header + frames65,
         "m.x:66: expected at most 64 frames one inside another, found 'Frame'"},
        {"a vertex more than the count",
         Header + "Mesh {\n 2;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n",
         "m.x:4: expected ';' after the last of 2 vertices, found ','"},
        {"texture coordinates for fewer vertices", TriWith("MeshTextureCoords { 2; 0;0;, 1;0;; }"),
         "m.x:7: expected the texture coordinate count, as many as the mesh has vertices: 3, found '2'"},
        {"a vertex's missing semicolon",
         Header + "Mesh {\n 3;\n 0;0;0, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n",
         "m.x:4: expected ';' after the number, found ','"},
        {"a number beyond a float", Header + "Mesh {\n 3;\n 1e39;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n",
         "m.x:4: expected a vector's x within a float's range, found '1e39'"},
        {"not a number", Header + "Mesh {\n 3;\n nan;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n",
         "m.x:4: expected a vector's x, found 'nan'"},
        {"a number run into letters",
         Header + "Mesh {\n 3;\n 1.5f;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n",
         "m.x:4: expected a vector's x, found '1.5f'"},
        {"a string over the line's end",
         TriWith("MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "
                 "\"a\nb\"; } "
                 "} }"),
         "m.x:7: expected the texture's file name in quotes, found a string without its end"},
        {"a template without its end", Header + "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n",
         "m.x:4: expected '}' closing the template, found the end of the file"},
        {"lines counted through comments and templates",
         Header + "// one\n# two\ntemplate T {\n DWORD a;\n}\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n "
                  "3;0,1,3;;\n}\n",
         "m.x:11: expected a vertex index from 0 to 2, found '3'"},
        {"a version of letters", "xof 03a3txt 0032\n" + Tri,
         "m.x:1: expected a version of four digits after \"xof \", found \"03a3\""},
        {"a format of another kind", "xof 0303abc 0032\n" + Tri,
         "m.x:1: expected the format \"txt \" after the version, found \"abc \""},
        {"a float size of another kind", "xof 0303txt 0016\n" + Tri,
         "m.x:1: expected the float size \"0032\" or \"0064\", found \"0016\""},
        {"a compressed binary file", "xof 0303bzip0032" + std::string(40, '\x01'),
         "m.x:1: a compressed .X file; only uncompressed text .X files are read (save it as text)"},
        {"a file shorter than its header", "xof 0303txt",
         "m.x:1: not a .X file: it does not start with \"xof \""},
        {"a frame without a mesh", Header + "Frame {\n}\n",
         "m.x:4: expected a Mesh, found the end of the file"},
    };
    for (const auto& c : cases) {
        // The whole message is compared, so a change of wording in the reader has to be made here
        // too. A text that is wrongly accepted gives an empty string and fails as well.
        EXPECT_EQ(Refusal(c.text), c.message) << c.what;
    }
    // The deepest nesting allowed, to show that the limit refuses 65 and not 64. The mesh inside
    // is needed, since frames without one are refused for that reason alone.
    EXPECT_EQ(Refusal(Header + frames64 + Tri + std::string(64, '}')), "") << "frames 64 deep";
}

// The whole part and the fraction are rounded to floats of their own and added: 21.920310 is not
// the float nearest it, but the one the game's meshes were made with.
TEST(XFileReader, ReadsNumbersAsTheMeshesWereMadeWith) {
    // Besides plain rounding the table holds the forms of a number: a sign, no digit before or
    // after the point, and exponents in either case. In 0.0e400 the exponent is far beyond a
    // float's, but the value is zero and has to be read, while 1e39 is refused in the test above.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"21.920310", 21.920311f},
        {"-21.920310", -21.920311f},
        {"1.642857", 1.64285707f},
        {"0.000001", 9.99999997e-07f},
        {"3", 3.0f},
        {"-0.5", -0.5f},
        {"+1.25", 1.25f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e-3", 0.00100000005f},
        {"1.5E+2", 150.0f},
        {"-2.5e-1", -0.25f},
        {"0.0e400", 0.0f},
    };
    for (const auto& c : cases) {
        // The number under test is the x of the first vertex, so it is read back from
        // positions[0][0].
        const XFileScene scene =
            Read(Header + "Mesh {\n 3;\n " + c.text + ";0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n");
        // Bits are compared because equal floats can still differ in them, as 0 and -0 do; the
        // message adds the value in readable form.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(scene.meshes[0].positions[0][0]),
                  std::bit_cast<std::uint32_t>(c.value))
            << c.text << " read as " << scene.meshes[0].positions[0][0];
    }
}

TEST(XFileReader, KeepsFramesMeshesAndMaterialsAsTheFileNamesThem) {
    // In file order: material Red, a bare mesh, Outer holding Inner holding a mesh with lists,
    // then one more mesh at the top. The indices checked below follow that order: materials 0 and
    // 1 are the first Red and the one inside the list, and meshes 0, 1 and 2 are the bare, the
    // inner and the last.
    const XFileScene scene =
        Read(Header +
             "Material Red { 1;0;0;0.25;; 7; 0.1;0.2;0.3;; 0.4;0.5;0.6;; TextureFilename { "
             "\"sub\\r}ed.png\"; } }\n" +
             Tri +
             "Frame Outer {\n FrameTransformMatrix { 2,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1;; }\n"
             " Frame Inner {\n" +
             TriWith("MeshMaterialList { 2; 1; 1;; { Red } Material Red { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; } }\n"
                     " MeshNormals { 2; 0;0;1;, 0;1;0;; 1; 3;0,1,0;; }\n"
                     " MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }")
                 .substr(Header.size()) +
             " }\n}\n" + TriWith("MeshMaterialList { 1; 1; 0;; { Red } }").substr(Header.size()));

    // ASSERT, because the lines after it index into the vector and must not run when it is
    // shorter.
    ASSERT_EQ(scene.frames.size(), 2u);
    EXPECT_EQ(scene.frames[0].parent, platform::XFileFrame::NoParent);
    // The sixteen values keep the order of the file, so the translation 10, 20, 30 begins at index
    // 12.
    EXPECT_EQ(scene.frames[0].transform[12], 10.0f);
    EXPECT_EQ(scene.frames[1].parent, 0u);
    // Inner has no FrameTransformMatrix and gets the identity; its parent's matrix is not
    // multiplied in here.
    EXPECT_EQ(scene.frames[1].transform, platform::XIdentity);

    ASSERT_EQ(scene.meshes.size(), 3u);
    EXPECT_EQ(scene.meshes[0].frame, platform::XFileFrame::NoParent);
    // A mesh without normals, texture coordinates or a material list is told by these empty
    // vectors.
    EXPECT_TRUE(scene.meshes[0].normalCorners.empty());
    EXPECT_TRUE(scene.meshes[0].uv.empty());
    EXPECT_TRUE(scene.meshes[0].faceMaterials.empty());
    const platform::XFileMesh& inner = scene.meshes[1];
    EXPECT_EQ(inner.frame, 1u);
    // One entry for each corner of the face, an index into the mesh's normals: the file's 3;0,1,0
    // without its leading count.
    EXPECT_EQ(inner.normalCorners, (std::vector<std::uint32_t>{0, 1, 0}));
    EXPECT_EQ(inner.uv.size(), 3u);
    // The reference names the Red before it; the list's own Red is another material.
    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(inner.materials, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(inner.faceMaterials, (std::vector<std::uint32_t>{1}));
    // After it, the name means the later one.
    EXPECT_EQ(scene.meshes[2].materials, (std::vector<std::size_t>{1}));

    // Every group of numbers in the file's Red is different, so two fields read in the wrong order
    // would show. The file name holds a brace and a backslash before an r: inside quotes the one
    // must not close the object and the other must not become a control character.
    const platform::XFileMaterial& red = scene.materials[0];
    EXPECT_EQ(red.faceColor, (std::array<float, 4>{1, 0, 0, 0.25f}));
    EXPECT_EQ(red.power, 7.0f);
    EXPECT_EQ(red.specular, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(red.emissive, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(red.textureFile, "sub\\r}ed.png");
}

TEST(XFileReader, TextureNamesKeepOneBackslashWhereTheFileHasARun) {
    // Both columns are C++ literals, where two backslashes stand for one. The fourth case
    // therefore has four backslashes in the file and one in the result, and the second has a
    // single one that stays.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"grey.png", "grey.png"},
        {"maps\\grey.png", "maps\\grey.png"},
        {"c:\\\\art\\\\grey.png", "c:\\art\\grey.png"},
        {"maps\\\\\\\\grey.png", "maps\\grey.png"},
        {"gr}e y.png", "gr}e y.png"},
    };
    for (const auto& c : cases) {
        const XFileScene scene =
            Read(TriWith(std::string("MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; "
                                     "0;0;0;; 0;0;0;; TextureFilename { \"") +
                         c.written + "\"; } } }"));
        EXPECT_EQ(scene.materials[0].textureFile, c.read) << c.written;
    }
}

TEST(XFileReader, OneMaterialIndexHoldsForEveryFace) {
    // Three faces but a face index count of 1, and the one index is 1, the second material. An
    // index of 0 would not do, as it could not be told from entries merely left at zero.
    const XFileScene scene = Read(Header + "Mesh {\n 4;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n 3;\n 3;0,1,2;, "
                                           "4;0,1,2,3;, 3;0,2,3;;\n MeshMaterialList { 2; 1; 1;; "
                                           "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } "
                                           "Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } }\n}\n");
    EXPECT_EQ(scene.meshes[0].faceMaterials, (std::vector<std::uint32_t>{1, 1, 1}));
    // The quad stays a face of four corners; the reader does not cut it into triangles.
    EXPECT_EQ(scene.meshes[0].faceSizes, (std::vector<std::uint32_t>{3, 4, 3}));
    EXPECT_EQ(Refusal(Header + "Mesh {\n 4;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n 3;\n 3;0,1,2;, 4;0,1,2,3;, "
                               "3;0,2,3;;\n MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 0; 0;0;0;; "
                               "0;0;0;; } }\n}\n"),
              "m.x:7: expected the face index count (1 or one per face): 3, found '2'");
}

} // namespace
