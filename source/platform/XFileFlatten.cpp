#include "XFileFlatten.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace {

static_assert(sizeof(FlatVertex) == 32, "the vertex buffer takes these bytes as they are");

constexpr std::size_t NoMaterial = XFileFrame::NoParent;

// Meshes were first shown with grey, a specular power of 1 and no other colour where a file gave
// no material; they look the same now.
XFileMaterial DefaultMaterial() {
    XFileMaterial m;
    m.faceColor = {0.5f, 0.5f, 0.5f, 1.0f};
    m.power = 1.0f;
    return m;
}

XMatrix Multiply(const XMatrix& a, const XMatrix& b) {
    XMatrix c{};
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[r * 4 + k] * b[k * 4 + col];
            }
            c[r * 4 + col] = sum;
        }
    }
    return c;
}

// Where a mesh's vertices go: positions by the matrix, normals by the inverse transpose of its
// upper 3x3, which is that part's cofactor matrix divided by its determinant. Only the
// determinant's sign matters before the normal is made unit length again, and a matrix that
// flattens a mesh (determinant 0) still gives its normals a direction.
class Placement {
  public:
    explicit Placement(const XMatrix& m) : m(m), moves(m != XIdentity) {
        const auto l = [&](int r, int c) { return m[r * 4 + c]; };
        cofactor = {l(1, 1) * l(2, 2) - l(1, 2) * l(2, 1), l(1, 2) * l(2, 0) - l(1, 0) * l(2, 2),
                    l(1, 0) * l(2, 1) - l(1, 1) * l(2, 0), l(0, 2) * l(2, 1) - l(0, 1) * l(2, 2),
                    l(0, 0) * l(2, 2) - l(0, 2) * l(2, 0), l(0, 1) * l(2, 0) - l(0, 0) * l(2, 1),
                    l(0, 1) * l(1, 2) - l(0, 2) * l(1, 1), l(0, 2) * l(1, 0) - l(0, 0) * l(1, 2),
                    l(0, 0) * l(1, 1) - l(0, 1) * l(1, 0)};
        const float det = l(0, 0) * cofactor[0] + l(0, 1) * cofactor[1] + l(0, 2) * cofactor[2];
        if (det < 0) {
            for (float& c : cofactor) {
                c = -c;
            }
        }
    }

    std::array<float, 3> Position(const std::array<float, 3>& p) const {
        if (!moves) {
            return p;
        }
        std::array<float, 3> out;
        for (int c = 0; c < 3; ++c) {
            out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
        }
        return out;
    }

    std::array<float, 3> Normal(const std::array<float, 3>& n) const {
        if (!moves) {
            return n;
        }
        std::array<float, 3> out;
        for (int c = 0; c < 3; ++c) {
            out[c] = n[0] * cofactor[c] + n[1] * cofactor[3 + c] + n[2] * cofactor[6 + c];
        }
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        if (length > 0) {
            for (float& c : out) {
                c /= length;
            }
        }
        return out;
    }

  private:
    XMatrix m;
    bool moves;
    std::array<float, 9> cofactor;
};

struct VertexBits {
    std::array<std::uint32_t, 8> bits;
    bool operator==(const VertexBits&) const = default;
};

struct VertexBitsHash {
    std::size_t operator()(const VertexBits& v) const {
        std::size_t h = 0;
        for (std::uint32_t b : v.bits) {
            h = (h ^ b) * 0x9E3779B97F4A7C15ull;
        }
        return h;
    }
};

// The scene's materials as the meshes' lists first name them, and for each mesh where each entry
// of its list (or its lack of one) landed among them.
struct MaterialOrder {
    std::vector<std::size_t> sceneIndex; // NoMaterial for the grey of meshes without a list
    std::vector<std::vector<std::uint32_t>> ofMesh;

    explicit MaterialOrder(const XFileScene& scene) {
        auto place = [&](std::size_t material) {
            const auto found = std::find(sceneIndex.begin(), sceneIndex.end(), material);
            if (found != sceneIndex.end()) {
                return static_cast<std::uint32_t>(found - sceneIndex.begin());
            }
            sceneIndex.push_back(material);
            return static_cast<std::uint32_t>(sceneIndex.size() - 1);
        };
        for (const XFileMesh& mesh : scene.meshes) {
            std::vector<std::uint32_t>& places = ofMesh.emplace_back();
            if (mesh.materials.empty()) {
                places.push_back(place(NoMaterial));
            }
            for (std::size_t material : mesh.materials) {
                places.push_back(place(material));
            }
        }
    }

    std::uint32_t OfFace(std::size_t mesh, const XFileMesh& m, std::size_t face) const {
        return ofMesh[mesh][m.faceMaterials.empty() ? 0 : m.faceMaterials[face]];
    }
};

} // namespace

FlatMesh Flatten(const XFileScene& scene) {
    FlatMesh out;
    const MaterialOrder order(scene);
    for (std::size_t material : order.sceneIndex) {
        out.materials.push_back(material == NoMaterial ? DefaultMaterial() : scene.materials[material]);
    }

    // Parents come before their children, so each frame's parent is placed already.
    std::vector<XMatrix> world(scene.frames.size());
    for (std::size_t f = 0; f < scene.frames.size(); ++f) {
        const XFileFrame& frame = scene.frames[f];
        world[f] = frame.parent == XFileFrame::NoParent ? frame.transform
                                                        : Multiply(frame.transform, world[frame.parent]);
    }
    std::vector<Placement> placements;
    for (const XFileMesh& mesh : scene.meshes) {
        placements.emplace_back(mesh.frame == XFileFrame::NoParent ? XIdentity : world[mesh.frame]);
        out.normalsGiven = out.normalsGiven && !mesh.normalCorners.empty();
        out.uvGiven = out.uvGiven && !mesh.uv.empty();
    }

    std::vector<std::uint32_t> corners;
    for (std::uint32_t material = 0; material < out.materials.size(); ++material) {
        FlatSubset subset;
        subset.material = material;
        subset.firstVertex = static_cast<std::uint32_t>(out.vertices.size());
        subset.firstIndex = static_cast<std::uint32_t>(out.indices.size());
        std::unordered_map<VertexBits, std::uint32_t, VertexBitsHash> known;
        for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
            const XFileMesh& mesh = scene.meshes[m];
            std::size_t corner = 0;
            for (std::size_t face = 0; face < mesh.faceSizes.size(); corner += mesh.faceSizes[face], ++face) {
                if (order.OfFace(m, mesh, face) != material) {
                    continue;
                }
                corners.clear();
                for (std::size_t k = corner; k < corner + mesh.faceSizes[face]; ++k) {
                    const std::uint32_t vertex = mesh.faceCorners[k];
                    FlatVertex v;
                    v.position = placements[m].Position(mesh.positions[vertex]);
                    v.normal = mesh.normalCorners.empty()
                                   ? std::array<float, 3>{0, 1, 0}
                                   : placements[m].Normal(mesh.normals[mesh.normalCorners[k]]);
                    v.uv = {0, 0};
                    if (!mesh.uv.empty()) {
                        // v went through 1 - v twice on its way to the game's first pictures,
                        // rounded to a float each time; kept so that they stay the same to the bit.
                        v.uv = {mesh.uv[vertex][0], 1.0f - (1.0f - mesh.uv[vertex][1])};
                    }
                    VertexBits key;
                    std::memcpy(key.bits.data(), &v, sizeof v);
                    const auto [at, added] =
                        known.try_emplace(key, static_cast<std::uint32_t>(out.vertices.size()));
                    if (added) {
                        out.vertices.push_back(v);
                    }
                    corners.push_back(at->second);
                }
                for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
                    out.indices.insert(out.indices.end(), {corners[0], corners[k], corners[k + 1]});
                }
            }
        }
        subset.vertexCount = static_cast<std::uint32_t>(out.vertices.size()) - subset.firstVertex;
        subset.indexCount = static_cast<std::uint32_t>(out.indices.size()) - subset.firstIndex;
        if (subset.indexCount > 0) {
            out.subsets.push_back(subset);
        }
    }
    return out;
}

} // namespace platform
