// A mesh loaded from a .X file: one vertex buffer (position, normal, texture coordinates,
// 32 bytes a vertex), triangle indices (also in an index buffer), and one subset per material
// with its colours and texture. The mesh owns its buffers and textures. Depends on Device; reads
// text .X files through the platform's own reader (XFileReader).
#pragma once

#include "Color.h"
#include "Device.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct MeshMaterial {
    ColorValue diffuse; // alpha 1: the file's alpha does not make a mesh translucent
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;
    std::string textureFile;    // as written in the file, may be empty
    Texture* texture = nullptr; // owned by the mesh; null when missing or unreadable
};

struct MeshSubset {
    std::uint32_t material = 0;   // index into Materials()
    std::uint32_t firstIndex = 0; // into Indices()
    std::uint32_t indexCount = 0; // a multiple of 3
};

class Mesh {
  public:
    static constexpr std::uint32_t VertexFvf = Fvf::Xyz | Fvf::Normal | Fvf::Tex1;
    static constexpr std::size_t VertexStride = 32;

    explicit Mesh(std::string name) : name(std::move(name)) {}
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Loads a text .X file; on failure the mesh stays empty and the reason is returned: NotFound
    // for a missing file, InvalidData for one the reader refuses (binary and compressed .X files
    // included), with its message ("FILE:LINE: expected WHAT, found WORD") in *errors.
    // Textures are looked for beside the file, then through the framework's media search.
    Result Create(Device& device, const std::string& path, std::string* errors = nullptr);
    // The same from a .X file's bytes in memory, named by Name() in messages; textures are looked
    // for in `folder`, then through the media search.
    Result CreateFromMemory(Device& device, const std::vector<std::uint8_t>& bytes, const std::string& folder,
                            std::string* errors = nullptr);
    // Releases the buffer and textures; the mesh can be created again.
    void Destroy();

    const std::string& Name() const { return name; }
    std::size_t NumVertices() const { return vertexCount; }
    std::size_t NumFaces() const { return indices.size() / 3; }
    VertexBuffer* GetVertexBuffer() const { return vertices.get(); }
    IndexBuffer* GetIndexBuffer() const { return indexBuffer.get(); }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    std::vector<MeshMaterial>& Materials() { return materials; }
    const std::vector<MeshMaterial>& Materials() const { return materials; }
    const std::vector<MeshSubset>& Subsets() const { return subsets; }

    // Draws the triangles of Subsets()[subset] from stream 0 with the mesh's vertex format,
    // leaving the stream, format and indices bound. Colours and textures are the caller's:
    // set them on the effect (and commit) first. Ok without drawing for a subset with no
    // triangles; Fail for a subset that does not exist or a mesh not created.
    Result DrawSubset(Device& device, std::size_t subset);

  private:
    Result Load(Device& device, std::span<const std::uint8_t> bytes, const std::filesystem::path& folder,
                const std::string& fileName, std::string* errors);

    std::string name;
    std::unique_ptr<VertexBuffer> vertices;
    std::size_t vertexCount = 0;
    std::vector<std::uint32_t> indices;
    std::unique_ptr<IndexBuffer> indexBuffer;
    std::vector<MeshMaterial> materials;
    std::vector<MeshSubset> subsets;
    std::vector<std::unique_ptr<Texture>> ownedTextures;
};

} // namespace platform
