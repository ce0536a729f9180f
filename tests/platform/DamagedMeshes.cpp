#include "DamagedMeshes.h"

namespace testing_support {

namespace {

// One triangle with a material list whose own text is LIST (its material count, index count and
// indices, then its materials).
std::string TriangleWithMaterials(const std::string& list) {
    return "xof 0303txt 0032\nMesh Tri01 {\n 3;\n 0.0;0.0;0.5;, 1.0;0.0;0.5;, 0.0;1.0;0.5;;\n 1;\n "
           "3;0,1,2;;\n"
           " MeshMaterialList { " +
           list + " }\n}\n";
}

const std::string GreyMaterial = "{ 0.5;0.5;0.5;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }";

// The grey material with a texture of that file name.
std::string TexturedGrey(const std::string& file) {
    return "{ 0.5;0.5;0.5;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" + file + "\"; } }";
}

// One triangle; COUNT is the vertex count the file states.
std::string Triangle(const std::string& count) {
    return "xof 0303txt 0032\nMesh Tri01 {\n " + count +
           ";\n 0.0;0.0;0.5;, 1.0;0.0;0.5;, 0.0;1.0;0.5;;\n 1;\n 3;0,1,2;;\n}\n";
}

// The triangle with NESTED (normals, a material list) before its closing brace.
std::string TriangleWith(const std::string& nested) {
    const std::string triangle = Triangle("3");
    return triangle.substr(0, triangle.size() - 2) + nested + "\n}\n";
}

} // namespace

const std::vector<DamagedMesh>& DamagedMeshes() {
    static const std::vector<DamagedMesh> meshes = {
        {"as written", Triangle("3"), ""},
        {"digits in names, strings and GUIDs",
         "xof 0303txt 0032\ntemplate T99999999999 { <3D82AB44-62DA-11cf-AB39-0020AF71E433> }\n"
         "Material M { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
         "TextureFilename { \"tex99999999999.png\"; } }\n" +
             Triangle("3").substr(17),
         ""},
        // Assimp once cleared 15 GB for this file of a hundred bytes.
        {"a billion vertices", Triangle("1265000000"),
         "tri.x:4: expected ',' before vertex 4 of 1265000000, found ';'"},
        {"a billion vertices below zero", Triangle("-1265000000"),
         "tri.x:3: expected the mesh's vertex count of 1 or more, found '-1265000000'"},
        {"a count past 64 bits", Triangle("99999999999999999999999"),
         "tri.x:3: expected the mesh's vertex count below 2^32, found '99999999999999999999999'"},
        // Found by the fuzzer: Assimp's .X reader read through a null pointer on this file.
        {"a face of a mesh without vertices", "xof 0303txt 0032\nMesh{0,1,2;3;0,}",
         "tri.x:2: expected the mesh's vertex count of 1 or more, found '0'"},
        {"a face naming the vertex past the last",
         "xof 0303txt 0032\nMesh Tri01 {\n 3;\n 0.0;0.0;0.5;, 1.0;0.0;0.5;, 0.0;1.0;0.5;;\n 1;\n "
         "3;0,1,3;;\n}\n",
         "tri.x:6: expected a vertex index from 0 to 2, found '3'"},
        // Found by the fuzzer: Assimp's triangulation stopped the program on the empty face.
        {"a face without corners after a triangle",
         "xof 0303txt 0032\nMesh{3;0;0;0;,1;1;1;,2;2;2;;2;3;0,1,2;,0;;}",
         "tri.x:2: expected the corner count of a face of 3 or more, found '0'"},
        {"a face of two corners", "xof 0303txt 0032\nMesh{3;0;0;0;,1;1;1;,2;2;2;;1;2;0,1;;}",
         "tri.x:2: expected the corner count of a face of 3 or more, found '2'"},
        {"a material list with its material",
         TriangleWithMaterials("1; 1; 0;; Material Grey " + GreyMaterial), ""},
        {"a material list with a reference",
         "xof 0303txt 0032\nMaterial Grey " + GreyMaterial +
             TriangleWithMaterials("1; 1; 0;; { Grey }").substr(16),
         ""},
        {"a material list with a reference to a material not given",
         TriangleWithMaterials("1; 1; 0;; { Grey }"),
         "tri.x:7: expected the name of a material given before, found 'Grey'"},
        // Found by the fuzzer: Assimp skipped the misspelled object and read the face's material 0
        // from an empty list.
        {"a material list whose material is of an unknown kind",
         TriangleWithMaterials("1; 1; 0;; MateriaL Grey " + GreyMaterial),
         "tri.x:7: expected material 1 of 1: a Material or a reference { Name }, found 'MateriaL'"},
        // Found by the fuzzer: Assimp read one material index for each index the file states, and
        // gave the faces past the mesh's last the stray ones.
        {"a material list with more indices than faces",
         TriangleWithMaterials("1; 2; 0, 0;; Material Grey " + GreyMaterial),
         "tri.x:7: expected the face index count: 1, found '2'"},
        {"a second material list in the mesh",
         TriangleWithMaterials("1; 1; 0;; Material Grey " + GreyMaterial + " }\n" +
                               " MeshMaterialList { 1; 1; 0;; Material Grey " + GreyMaterial),
         "tri.x:8: expected MeshNormals, MeshTextureCoords or '}' closing the mesh, found "
         "'MeshMaterialList'"},
        {"a material list without face indices",
         TriangleWithMaterials("1; 0;; Material Grey " + GreyMaterial),
         "tri.x:7: expected the face index count: 1, found '0'"},
        {"a material index past the list's materials",
         TriangleWithMaterials("1; 1; 1;; Material Grey " + GreyMaterial),
         "tri.x:7: expected a material index from 0 to 0, found '1'"},
        {"a material list with fewer materials than it counts",
         TriangleWithMaterials("2; 1; 0;; Material Grey " + GreyMaterial),
         "tri.x:7: expected material 2 of 2: a Material or a reference { Name }, found '}'"},
        // Found by the fuzzer: Assimp took the index for a large unsigned one.
        {"a normal's index below zero",
         TriangleWith(" MeshNormals { 2; 0.0;0.0;1.0;, 0.0;0.0;1.0;; 1; 3;0,-1,1;; }"),
         "tri.x:7: expected a normal index from 0 to 1, found '-1'"},
        // Found by the fuzzer: Assimp read the unknown byte as an object's name, so the braces
        // after it held no material.
        {"a material list whose material follows a stray byte",
         TriangleWithMaterials("1; 1; 0;; \xF6 " + GreyMaterial),
         "tri.x:7: expected material 1 of 1: a Material or a reference { Name }, found byte 0xF6"},
        // Found by the fuzzer: Assimp read through a null pointer on cut-short normals.
        {"normals whose faces are missing", TriangleWith(" MeshNormals { 1; 0.0;0.0;1.0;; 0; }"),
         "tri.x:7: expected the normals' face count, as many as the mesh has faces: 1, found '0'"},
        {"normals whose data is cut short by the closing brace",
         TriangleWith(" MeshNormals { 2; 0.0;0.0;1.0;; }"),
         "tri.x:7: expected ',' before normal 2 of 2, found ';'"},
        {"normals whose face has fewer corners than the mesh's",
         TriangleWith(" MeshNormals { 1; 0.0;0.0;1.0;; 1; 2;0,0;; }"),
         "tri.x:7: expected the corner count of the mesh's face: 3, found '2'"},
        {"normals as written", TriangleWith(" MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;; }"), ""},
        {"a NUL byte where the vertex count belongs",
         std::string("xof 0303txt 0032\nMesh Tri01 {") + '\0' + Triangle("3").substr(29),
         "tri.x:2: expected the mesh's vertex count of 1 or more, found byte 0x00"},
        {"NUL bytes before the material of a material list",
         TriangleWithMaterials(std::string("1; 1; 0;; ") + '\0' + "\n Material Grey " + GreyMaterial),
         "tri.x:7: expected material 1 of 1: a Material or a reference { Name }, found byte 0x00"},
        // Found by the fuzzer: Assimp read a quote in an unknown object as part of a word, so the
        // material list after it was read, and its misspelled material left the list empty.
        {"a stray quote before a material list",
         TriangleWithMaterials("1; 1; 0;; MateriaL Grey " + GreyMaterial)
                 .insert(Triangle("3").size() - 2, " Junk { \"; }\n") +
             "Material Other { 0.5;0.5;0.5;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "
             "\"grey.png\"; } }\n",
         "tri.x:7: expected MeshNormals, MeshTextureCoords, MeshMaterialList or '}' closing the mesh, found "
         "'Junk'"},
        {"a texture name with spaces",
         TriangleWithMaterials("1; 1; 0;; Material Grey " + TexturedGrey("grey tex.png")), ""},
        // Refused while Assimp read the meshes, as the look before it could not follow such a
        // name; a file name may hold a brace.
        {"a texture name holding a brace",
         TriangleWithMaterials("1; 1; 0;; Material Grey " + TexturedGrey("gr}ey.png")), ""},
        {"a texture name without its end",
         TriangleWithMaterials("1; 1; 0;; Material Grey " + TexturedGrey("grey.png").substr(0, 80)),
         "tri.x:7: expected the texture's file name in quotes, found a string without its end"},
        {"an unnamed mesh", "xof 0303txt 0032\nMesh {" + Triangle("3").substr(30), ""},
        {"a template named Mesh before the data",
         "xof 0303txt 0032\ntemplate Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; }\n" +
             Triangle("3").substr(17),
         ""},
        {"a binary file", "xof 0303bin 0032" + Triangle("3").substr(16),
         "tri.x:1: a binary .X file; only text .X files are read (save it as text)"},
        {"a compressed file", "xof 0303tzip0032" + Triangle("3").substr(16),
         "tri.x:1: a compressed .X file; only uncompressed text .X files are read (save it as text)"},
        {"not a .X file", "not a mesh\n", "tri.x:1: not a .X file: it does not start with \"xof \""},
        {"a header alone", "xof 0303txt 0032\n", "tri.x:2: expected a Mesh, found the end of the file"},
    };
    return meshes;
}

} // namespace testing_support
