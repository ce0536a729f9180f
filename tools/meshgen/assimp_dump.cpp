// Prints a mesh file as the game sees it: loaded by Assimp with the flags of the game's mesh loader,
// one block per aiMesh, so the preview and the tests check the real reading path.
// Build: g++ -O1 -o assimp_dump assimp_dump.cpp $(pkg-config --cflags --libs assimp)
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assimp_dump FILE\n");
        return 2;
    }
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFile(argv[1], aiProcess_Triangulate | aiProcess_ConvertToLeftHanded |
                                        aiProcess_JoinIdenticalVertices | aiProcess_PreTransformVertices);
    if (!scene) {
        std::fprintf(stderr, "assimp_dump: %s\n", importer.GetErrorString());
        return 1;
    }
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* m = scene->mMaterials[i];
        aiColor4D d(0, 0, 0, 0);
        m->Get(AI_MATKEY_COLOR_DIFFUSE, d);
        aiString tex;
        bool hasTex = m->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS;
        std::printf("material %u %g %g %g %g %s\n", i, d.r, d.g, d.b, d.a,
                    hasTex ? tex.C_Str() : "-");
    }
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        std::printf("mesh %u %u %u %d %d\n", m->mMaterialIndex, m->mNumVertices, m->mNumFaces,
                    m->HasNormals() ? 1 : 0, m->HasTextureCoords(0) ? 1 : 0);
        for (unsigned v = 0; v < m->mNumVertices; ++v) {
            const aiVector3D& p = m->mVertices[v];
            aiVector3D n = m->HasNormals() ? m->mNormals[v] : aiVector3D();
            aiVector3D t = m->HasTextureCoords(0) ? m->mTextureCoords[0][v] : aiVector3D();
            std::printf("v %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", p.x, p.y, p.z, n.x, n.y,
                        n.z, t.x, t.y);
        }
        for (unsigned f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            std::printf("f");
            for (unsigned k = 0; k < face.mNumIndices; ++k) std::printf(" %u", face.mIndices[k]);
            std::printf("\n");
        }
    }
    return 0;
}
