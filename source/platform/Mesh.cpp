// Assimp reads .X text files; the flags keep the file's left-handed positions, normals,
// texture coordinates and winding, and bake the frame hierarchy into the vertices.
#include "Mesh.h"

#include "Framework.h"
#include "StreamBytes.h"
#include "XFileCounts.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

ColorValue ReadColor(const aiMaterial* m, const char* key, unsigned type, unsigned index, float alpha) {
    aiColor4D c(0, 0, 0, alpha);
    if (m->Get(key, type, index, c) != AI_SUCCESS) {
        return {0, 0, 0, alpha};
    }
    return {c.r, c.g, c.b, alpha};
}

constexpr unsigned ImportFlags = aiProcess_Triangulate | aiProcess_ConvertToLeftHanded |
                                 aiProcess_JoinIdenticalVertices | aiProcess_PreTransformVertices;

} // namespace

Result Mesh::Create(Device& device, const std::string& path) {
    Destroy();
    // Without the error code, a name too long or a folder that cannot be searched would throw.
    if (std::error_code ec; !std::filesystem::is_regular_file(path, ec)) {
        return Result::NotFound;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Result::InvalidData;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadRemainingBytes(in, bytes)) {
        return Result::InvalidData;
    }
    return CreateFromMemory(device, bytes, std::filesystem::path(path).parent_path().string());
}

Result Mesh::CreateFromMemory(Device& device, const std::vector<std::uint8_t>& bytes,
                              const std::string& folder) {
    Destroy();
    if (!XFileCountsFitSize(bytes) || !XFileMeshDataConsistent(bytes)) {
        return Result::InvalidData;
    }
    Assimp::Importer importer;
    return Build(device, importer.ReadFileFromMemory(bytes.data(), bytes.size(), ImportFlags, "x"), folder);
}

Result Mesh::Build(Device& device, const aiScene* scene, const std::filesystem::path& folder) {
    if (!scene || !scene->mRootNode || scene->mNumMeshes == 0) {
        return Result::InvalidData;
    }

    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* am = scene->mMaterials[i];
        float opacity = 1.0f;
        am->Get(AI_MATKEY_OPACITY, opacity);
        MeshMaterial mat;
        mat.diffuse = ReadColor(am, AI_MATKEY_COLOR_DIFFUSE, opacity);
        mat.ambient = ReadColor(am, AI_MATKEY_COLOR_AMBIENT, 1.0f);
        mat.specular = ReadColor(am, AI_MATKEY_COLOR_SPECULAR, 1.0f);
        mat.emissive = ReadColor(am, AI_MATKEY_COLOR_EMISSIVE, 1.0f);
        am->Get(AI_MATKEY_SHININESS, mat.power);
        aiString tex;
        if (am->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS && tex.length > 0) {
            mat.textureFile = tex.C_Str();
            std::string file = mat.textureFile;
            for (char& c : file) {
                if (c == '\\') {
                    c = '/';
                }
            }
            std::string base = std::filesystem::path(file).filename().string();
            std::string found;
            std::unique_ptr<Texture> t;
            std::error_code ec;
            if (auto beside = folder / base; std::filesystem::is_regular_file(beside, ec)) {
                t = device.CreateTextureFromFile(beside.string());
            } else if (Framework* fw = Framework::Current();
                       fw &&
                       (fw->FindMediaFile(base, found) || fw->FindMediaFile("textures/" + base, found))) {
                t = device.CreateTextureFromFile(found);
            }
            mat.texture = t.get();
            if (t) {
                ownedTextures.push_back(std::move(t));
            }
        }
        materials.push_back(mat);
    }

    std::size_t total = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        total += scene->mMeshes[i]->mNumVertices;
    }
    if (total == 0) {
        Destroy();
        return Result::InvalidData;
    }
    vertices = device.CreateVertexBuffer(total * VertexStride, 0, VertexFvf, Pool::Managed);
    void* raw = nullptr;
    if (!vertices || Failed(vertices->Lock(0, 0, &raw))) {
        Destroy();
        return Result::Fail;
    }
    auto* out = static_cast<float*>(raw);
    std::uint32_t base = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        for (unsigned v = 0; v < m->mNumVertices; ++v) {
            aiVector3D n = m->HasNormals() ? m->mNormals[v] : aiVector3D(0, 1, 0);
            aiVector3D uv = m->HasTextureCoords(0) ? m->mTextureCoords[0][v] : aiVector3D(0, 0, 0);
            const float vals[8] = {
                m->mVertices[v].x, m->mVertices[v].y, m->mVertices[v].z, n.x, n.y, n.z, uv.x, uv.y};
            std::memcpy(out, vals, sizeof vals);
            out += 8;
        }
        MeshSubset subset{m->mMaterialIndex, static_cast<std::uint32_t>(indices.size()), 0};
        for (unsigned f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            if (face.mNumIndices != 3) {
                continue; // points and lines left by the triangulation
            }
            for (unsigned k = 0; k < 3; ++k) {
                indices.push_back(base + face.mIndices[k]);
            }
        }
        subset.indexCount = static_cast<std::uint32_t>(indices.size()) - subset.firstIndex;
        subsets.push_back(subset);
        base += m->mNumVertices;
    }
    vertices->Unlock();
    vertexCount = total;
    if (!indices.empty()) {
        indexBuffer = device.CreateIndexBuffer(indices.size());
        void* at = nullptr;
        if (!indexBuffer || Failed(indexBuffer->Lock(0, 0, &at))) {
            Destroy();
            return Result::Fail;
        }
        std::memcpy(at, indices.data(), indices.size() * sizeof(std::uint32_t));
        indexBuffer->Unlock();
    }
    return Result::Ok;
}

Result Mesh::DrawSubset(Device& device, std::size_t subset) {
    if (subset >= subsets.size() || !vertices) {
        return Result::Fail;
    }
    const MeshSubset& s = subsets[subset];
    if (s.indexCount == 0) {
        return Result::Ok;
    }
    device.SetStreamSource(vertices.get(), 0, VertexStride);
    device.SetFvf(VertexFvf);
    device.SetIndices(indexBuffer.get());
    return device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, s.firstIndex, s.indexCount / 3);
}

void Mesh::Destroy() {
    vertices.reset();
    indexBuffer.reset();
    vertexCount = 0;
    indices.clear();
    materials.clear();
    subsets.clear();
    ownedTextures.clear();
}

} // namespace platform
