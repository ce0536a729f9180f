/*
 * Turns a loaded mesh into lines of text that can be compared with a stored copy. Vertex bytes are
 * split into three running checksums, so a mismatch shows whether positions, normals or texture
 * coordinates moved; the indices get a fourth. Subsets and materials are written out in full, in
 * the mesh's order, so reordering them changes the text too.
 */
#include "MeshDigest.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace testing_support {

namespace {

// FNV-1a: small and stable across compilers and machines, which std::hash is not.
class Checksum {
  public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // Xor first, then multiply, so the order of the bytes matters. The product wraps at 64
            // bits, which is well defined for unsigned numbers.
            value = (value ^ bytes[i]) * 0x100000001b3ull;
        }
    }
    std::string Hex() const {
        // Sixteen hex digits and the terminator.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }

  private:
    std::uint64_t value = 0xcbf29ce484222325ull;
};

std::string Bits(float f) {
    char text[9];
    // The bits tell apart what a decimal print could blur: 0.0 gives 00000000 and -0.0 gives
    // 80000000.
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(f));
    return text;
}

std::string Bits(const platform::ColorValue& c) {
    return Bits(c.r) + " " + Bits(c.g) + " " + Bits(c.b) + " " + Bits(c.a);
}

} // namespace

std::string MeshDigest(const platform::Mesh& mesh) {
    Checksum positions, normals, uv;
    // Without a vertex buffer the three checksums keep their starting value and the digest is
    // still written.
    if (const platform::VertexBuffer* buffer = mesh.GetVertexBuffer()) {
        for (std::size_t v = 0; v < mesh.NumVertices(); ++v) {
            const std::uint8_t* vertex = buffer->Data() + v * platform::Mesh::VertexStride;
            // A vertex is 12 bytes of position, 12 of normal and 8 of texture coordinates; this
            // split must follow any change to the mesh's vertex layout.
            positions.Add(vertex, 12);
            normals.Add(vertex + 12, 12);
            uv.Add(vertex + 24, 8);
        }
    }
    Checksum indices;
    indices.Add(mesh.Indices().data(), mesh.Indices().size() * sizeof(std::uint32_t));

    std::string out = "vertices " + std::to_string(mesh.NumVertices()) + " positions " + positions.Hex() +
                      " normals " + normals.Hex() + " uv " + uv.Hex() + "\n";
    out += "indices " + std::to_string(mesh.Indices().size()) + " " + indices.Hex() + "\n";
    for (std::size_t s = 0; s < mesh.Subsets().size(); ++s) {
        const platform::MeshSubset& subset = mesh.Subsets()[s];
        out += "subset " + std::to_string(s) + " material " + std::to_string(subset.material) + " first " +
               std::to_string(subset.firstIndex) + " count " + std::to_string(subset.indexCount) + "\n";
    }
    for (std::size_t m = 0; m < mesh.Materials().size(); ++m) {
        const platform::MeshMaterial& material = mesh.Materials()[m];
        out += "material " + std::to_string(m) + " diffuse " + Bits(material.diffuse) + " ambient " +
               Bits(material.ambient) + " specular " + Bits(material.specular) + " emissive " +
               Bits(material.emissive) + " power " + Bits(material.power) + " texture \"" +
               material.textureFile + "\"\n";
    }
    return out;
}

} // namespace testing_support
