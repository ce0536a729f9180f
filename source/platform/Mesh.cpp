// The reader hands over the vertices, triangles and subsets as the game draws them; here they go
// into the device's buffers and the materials' textures are found.
#include "Mesh.h"

#include "Framework.h"
#include "StreamBytes.h"
#include "XFileFlatten.h"
#include "XFileReader.h"
#include "XFileTokens.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// Turns the bytes of a .X file into device buffers, materials and subsets, and draws the subsets
// one at a time. Create and CreateFromMemory first empty the mesh with Destroy, then hand over to
// Load, which parses, resolves textures, and fills the vertex buffer and then the index buffer.
// When Load returns a failure the mesh is empty, either because nothing was stored yet or because
// Destroy ran again. Opaque widens a three-part colour with alpha 1.
ColorValue Opaque(const std::array<float, 3>& c) {
    return {c[0], c[1], c[2], 1.0f};
}

} // namespace

Result Mesh::Create(Device& device, const std::string& path, std::string* errors) {
    // Emptied before the path is checked, so even a missing file leaves no old contents behind.
    Destroy();
    // Without the error code, a name too long or a folder that cannot be searched would throw.
    if (std::error_code ec; !std::filesystem::is_regular_file(path, ec)) {
        if (errors) {
            *errors = path + ": not found";
        }
        return Result::NotFound;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (!in || !ReadRemainingBytes(in, bytes)) {
        if (errors) {
            *errors = path + ": cannot be read";
        }
        return Result::InvalidData;
    }
    return Load(device, bytes, std::filesystem::path(path).parent_path(), path, errors);
}

Result Mesh::CreateFromMemory(Device& device, const std::vector<std::uint8_t>& bytes,
                              const std::string& folder, std::string* errors) {
    Destroy();
    return Load(device, bytes, folder, name, errors);
}

Result Mesh::Load(Device& device, std::span<const std::uint8_t> bytes, const std::filesystem::path& folder,
                  const std::string& fileName, std::string* errors) {
    // Parsing goes into a local, so no member has been touched if the reader throws.
    FlatMesh flat;
    try {
        flat = Flatten(ReadXFile(bytes, fileName));
    } catch (const XFileError& e) {
        if (errors) {
            *errors = e.what();
        }
        return Result::InvalidData;
    }

    for (const XFileMaterial& xm : flat.materials) {
        MeshMaterial mat;
        mat.diffuse = {xm.faceColor[0], xm.faceColor[1], xm.faceColor[2], 1.0f};
        // Ambient is fixed at black here; it is not taken from the file.
        mat.ambient = {0, 0, 0, 1.0f};
        mat.specular = Opaque(xm.specular);
        mat.emissive = Opaque(xm.emissive);
        mat.power = xm.power;
        mat.textureFile = xm.textureFile;
        if (!mat.textureFile.empty()) {
            // Backslashes become slashes so that filename() can cut off the folders on systems
            // where only '/' separates: "maps\wall.dds" gives "wall.dds". The material keeps the
            // name as written.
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
            // A file beside the mesh wins. If it exists but does not load, the media search is not
            // tried and the texture stays null.
            if (auto beside = folder / base; std::filesystem::is_regular_file(beside, ec)) {
                t = device.CreateTextureFromFile(beside.string());
            } else if (Framework* fw = Framework::Current();
                       fw &&
                       (fw->FindMediaFile(base, found) || fw->FindMediaFile("textures/" + base, found))) {
                t = device.CreateTextureFromFile(found);
            }
            // The raw pointer is taken before the move and stays valid, since moving a unique_ptr
            // does not move the texture. A texture not found does not fail the load.
            mat.texture = t.get();
            if (t) {
                ownedTextures.push_back(std::move(t));
            }
        }
        materials.push_back(mat);
    }

    const std::size_t bytesOfVertices = flat.vertices.size() * VertexStride;
    vertices = device.CreateVertexBuffer(bytesOfVertices, 0, VertexFvf, Pool::Managed);
    void* raw = nullptr;
    if (!vertices || Failed(vertices->Lock(0, 0, &raw))) {
        Destroy();
        return Result::Fail;
    }
    // The copy takes VertexStride bytes per vertex, so the reader's vertex layout, VertexStride
    // and VertexFvf must change together.
    std::memcpy(raw, flat.vertices.data(), bytesOfVertices);
    vertices->Unlock();
    vertexCount = flat.vertices.size();

    // The indices also stay in memory after the upload, since NumFaces and Indices() read them.
    indices = std::move(flat.indices);
    for (const FlatSubset& s : flat.subsets) {
        subsets.push_back({s.material, s.firstIndex, s.indexCount});
    }
    // This size is a count of indices, whereas the vertex buffer above is sized in bytes.
    indexBuffer = device.CreateIndexBuffer(indices.size());
    void* at = nullptr;
    if (!indexBuffer || Failed(indexBuffer->Lock(0, 0, &at))) {
        // By now the materials, textures, subsets and vertex buffer are filled, so all of it is
        // dropped again.
        Destroy();
        return Result::Fail;
    }
    std::memcpy(at, indices.data(), indices.size() * sizeof(std::uint32_t));
    indexBuffer->Unlock();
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
    // The base vertex is 0 because all subsets index the one shared vertex buffer. An indexCount
    // of 36 draws 12 triangles.
    return device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, s.firstIndex, s.indexCount / 3);
}

void Mesh::Destroy() {
    vertices.reset();
    indexBuffer.reset();
    vertexCount = 0;
    indices.clear();
    // The materials point into ownedTextures, so they go before the textures they refer to.
    materials.clear();
    subsets.clear();
    ownedTextures.clear();
}

} // namespace platform
