// Indexed drawing: range checks on both backends, what the null device records, and meshes
// drawn subset by subset from their index buffer (through an effect on OpenGL).
#include "DeviceTestSupport.h"

#include "platform/Effect.h"
#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using platform::PrimitiveType;
using platform::Result;

// Two materials: a quad on the left of x = 0 (red material) and one on the right (blue),
// both facing -z, as the game's clockwise front faces want.
const char* twoQuads = R"(xof 0303txt 0032
Mesh TwoQuads {
 8;
 -1.0;-1.0;0.5;, -1.0;1.0;0.5;, 0.0;1.0;0.5;, 0.0;-1.0;0.5;,
 0.0;-1.0;0.5;, 0.0;1.0;0.5;, 1.0;1.0;0.5;, 1.0;-1.0;0.5;;
 4;
 3;0,1,2;, 3;0,2,3;, 3;4,5,6;, 3;4,6,7;;
 MeshNormals {
  1;
  0.0;0.0;-1.0;;
  4;
  3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;;
 }
 MeshTextureCoords {
  8;
  0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;;
 }
 MeshMaterialList {
  2;
  4;
  0, 0, 1, 1;
  Material Red {
   1.0;0.0;0.0;1.0;;
   0.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
  }
  Material Blue {
   0.0;0.0;1.0;1.0;;
   0.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
  }
 }
}
)";

// The device is declared first, so it is destroyed last, after both buffers it created. A test
// that takes a scene gets six vertices and eight indices already bound, and can draw at once.
struct NullScene {
    platform::NullDevice device{{64, 64}};
    std::unique_ptr<platform::VertexBuffer> vertices;
    std::unique_ptr<platform::IndexBuffer> indices;

    // Six vertices whose first float is their number, eight indices.
    NullScene() {
        // Six vertices of 32 bytes make 192 bytes, the figure behind each vertex limit tested
        // below. One more vertex, or another stride, would move the edge that the range cases
        // stand on.
        vertices = device.CreateVertexBuffer(6 * 32, 0, platform::Mesh::VertexFvf, platform::Pool::Managed);
        void* at = nullptr;
        vertices->Lock(0, 0, &at);
        for (int i = 0; i < 6; ++i) {
            // Only the first four bytes of each vertex are written. They hold the vertex's number
            // as a float, so a recorded copy of the vertices shows which ones were taken.
            float x = static_cast<float>(i);
            std::memcpy(static_cast<std::uint8_t*>(at) + i * 32, &x, 4);
        }
        vertices->Unlock();
        indices = device.CreateIndexBuffer(8);
        // Two triangles, (0,1,2) and (2,1,3), then one line (0,5). The first six indices reach no
        // higher than 3 and the last two reach 5, so a case picks its largest index by where it
        // starts.
        const std::uint32_t values[8] = {0, 1, 2, 2, 1, 3, 0, 5};
        indices->Lock(0, 0, &at);
        std::memcpy(at, values, sizeof values);
        // The lock has to end before any draw: a draw while the indices are locked is expected to
        // fail, as one of the cases below checks.
        indices->Unlock();
        device.SetStreamSource(vertices.get(), 0, 32);
        device.SetFvf(platform::Mesh::VertexFvf);
        device.SetIndices(indices.get());
    }
};

// The limits come from six vertices and eight indices. Two triangles at base 2 reach 2 + 3 = 5,
// the last vertex; at base 3 they reach 6 and fail. Two triangles from index 3 need indices 3 to
// 8, but the last is 7. A stream offset of 32 leaves 160 bytes, five vertices, so index 5 no
// longer fits.
TEST(IndexedDraw, RangesAreCheckedBeforeAnythingIsRecorded) {
    const struct {
        const char* what;
        // Changes a freshly built scene just before the draw; an empty body leaves the scene as
        // built.
        std::function<void(NullScene&)> arrange;
        PrimitiveType type;
        // The base is added to each index, the start counts indices and the count is in
        // primitives: start 6 with one line reads indices 6 and 7.
        std::uint32_t base, start, count;
        Result want;
    } cases[] = {
        {"two triangles", [](NullScene&) {}, PrimitiveType::TriangleList, 0, 0, 2, Result::Ok},
        {"base vertex keeps the largest index inside", [](NullScene&) {}, PrimitiveType::TriangleList, 2, 0,
         2, Result::Ok},
        {"base vertex pushes index 3 past vertex 5", [](NullScene&) {}, PrimitiveType::TriangleList, 3, 0, 2,
         Result::Fail},
        {"index 5 plus a base vertex of 1", [](NullScene&) {}, PrimitiveType::LineList, 1, 6, 1,
         Result::Fail},
        {"index 5 alone", [](NullScene&) {}, PrimitiveType::LineList, 0, 6, 1, Result::Ok},
        {"indices past the end", [](NullScene&) {}, PrimitiveType::TriangleList, 0, 3, 2, Result::Fail},
        {"no primitives", [](NullScene&) {}, PrimitiveType::TriangleList, 0, 0, 0, Result::Fail},
        {"no index buffer", [](NullScene& s) { s.device.SetIndices(nullptr); }, PrimitiveType::TriangleList,
         0, 0, 1, Result::Fail},
        {"indices locked",
         [](NullScene& s) {
             // The lock is left open on purpose, so that the draw meets a locked buffer. The
             // pointer itself is not used.
             void* p;
             s.indices->Lock(0, 0, &p);
         },
         PrimitiveType::TriangleList, 0, 0, 1, Result::Fail},
        {"stream offset leaves five vertices",
         [](NullScene& s) { s.device.SetStreamSource(s.vertices.get(), 32, 32); }, PrimitiveType::LineList, 0,
         6, 1, Result::Fail},
        {"no stream", [](NullScene& s) { s.device.SetStreamSource(nullptr, 0, 0); },
         PrimitiveType::TriangleList, 0, 0, 1, Result::Fail},
    };
    for (const auto& c : cases) {
        // A new scene for each case keeps one arrangement from reaching the next, and lets the
        // count of records start from zero.
        NullScene s;
        c.arrange(s);
        EXPECT_EQ(s.device.DrawIndexedPrimitive(c.type, c.base, c.start, c.count), c.want) << c.what;
        // A refused draw must leave no record behind, not merely return a failure.
        EXPECT_EQ(s.device.Draws().size(), c.want == Result::Ok ? 1u : 0u) << c.what;
    }
}

TEST(IndexedDraw, AnIndexRewrittenAfterADrawIsCheckedAgain) {
    NullScene s;
    ASSERT_EQ(s.device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 2), Result::Ok);
    void* at = nullptr;
    // Offset and size are in bytes: 4 * 4 is the fifth index, the 1 in the middle of the second
    // triangle. It becomes 6, one past the last vertex.
    ASSERT_EQ(s.indices->Lock(4 * 4, 4, &at), Result::Ok);
    const std::uint32_t pastTheStream = 6;
    std::memcpy(at, &pastTheStream, 4);
    s.indices->Unlock();
    // The same arguments succeeded a moment ago, so a largest index remembered from that draw and
    // not renewed after the lock would wrongly let this one pass.
    EXPECT_EQ(s.device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 2), Result::Fail);
    // This line reads only indices 6 and 7, the values 0 and 5. The bad value at index 4 lies
    // outside its range and must not make it fail.
    EXPECT_EQ(s.device.DrawIndexedPrimitive(PrimitiveType::LineList, 0, 6, 1), Result::Ok)
        << "the indices after it still fit";
    // The first draw and the line are recorded; the refused one between them is not.
    EXPECT_EQ(s.device.Draws().size(), 2u);
}

// A test reads every record; a long headless run keeps none, but its draws are checked as ever.
TEST(IndexedDraw, RecordsAreKeptOnlyWhenAskedForAndDrawsAreCheckedEitherWay) {
    for (bool keep : {true, false}) {
        NullScene s;
        s.device.SetKeepDraws(keep);
        ASSERT_EQ(s.device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 2), Result::Ok);
        // The records are counted after the frame is presented, so with keeping on they have to
        // outlast Present.
        s.device.Present();
        EXPECT_EQ(s.device.Draws().size(), keep ? 1u : 0u) << keep;
        EXPECT_EQ(s.device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 3, 0, 2), Result::Fail)
            << "still checked: " << keep;
    }
}

TEST(IndexedDraw, RecordHoldsTheIndicesAndTheVerticesTheyReach) {
    NullScene s;
    // Starting at index 3, one triangle reads the values 2, 1, 3, and the base of 2 makes them
    // stream vertices 4, 3 and 5.
    ASSERT_EQ(s.device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 2, 3, 1), Result::Ok);
    const auto& d = s.device.Draws().at(0);
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.startIndex, 3u);
    EXPECT_EQ(d.startVertex, 2u);
    // The recorded indices are those in the buffer, without the base added. The recorded vertices
    // begin at the base vertex instead, so the two still fit together.
    EXPECT_EQ(d.indices, (std::vector<std::uint32_t>{2, 1, 3}));
    ASSERT_EQ(d.vertices.size(), 4u * 32) << "from the base vertex through index 3";
    for (std::uint32_t i : d.indices) {
        float x;
        std::memcpy(&x, d.vertices.data() + i * 32, 4);
        // Index 2 finds the third recorded vertex, which is vertex 4 of the stream and so holds
        // 4.0.
        EXPECT_EQ(x, static_cast<float>(i + 2)) << "index " << i;
    }
}

TEST(MeshSubsets, EachSubsetDrawsItsOwnTrianglesFromTheIndexBuffer) {
    platform::NullDevice device({64, 64});
    platform::Mesh mesh("two quads");
    ASSERT_EQ(mesh.Create(device, testing_support::WriteScratchFile("two_quads.x", twoQuads)), Result::Ok);
    ASSERT_EQ(mesh.Subsets().size(), 2u);
    ASSERT_NE(mesh.GetIndexBuffer(), nullptr);
    ASSERT_EQ(mesh.GetIndexBuffer()->Count(), mesh.Indices().size());
    for (std::size_t i = 0; i < mesh.Indices().size(); ++i) {
        EXPECT_EQ(mesh.GetIndexBuffer()->Index(i), mesh.Indices()[i]);
    }
    // The stream is unbound and a different vertex format set, so the draws below succeed only if
    // DrawSubset binds the mesh's own buffers and format.
    device.SetStreamSource(nullptr, 0, 0);
    device.SetFvf(platform::Fvf::XyzRhw);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(mesh.DrawSubset(device, i), Result::Ok);
        const auto& sub = mesh.Subsets()[i];
        const auto& d = device.Draws().back();
        EXPECT_EQ(d.fvf, platform::Mesh::VertexFvf);
        EXPECT_EQ(d.stride, 32u);
        EXPECT_EQ(d.type, PrimitiveType::TriangleList);
        EXPECT_EQ(d.primitiveCount, sub.indexCount / 3);
        // The slice of the mesh's index list that belongs to this subset. Each quad is two
        // triangles, so each slice has six indices.
        std::vector<std::uint32_t> want(mesh.Indices().begin() + sub.firstIndex,
                                        mesh.Indices().begin() + sub.firstIndex + sub.indexCount);
        EXPECT_EQ(d.indices, want);
        // Every vertex of the subset lies on its material's side of x = 0.
        float side = mesh.Materials()[sub.material].diffuse.r > 0.5f ? -1.0f : 1.0f;
        // Multiplying by the side folds both halves into one test: a red vertex at -1 gives 1 and
        // a blue one at 1 gives 1. Vertices on the shared edge give 0, hence the comparison allows
        // equality.
        for (std::uint32_t idx : d.indices) {
            float x;
            std::memcpy(&x, d.vertices.data() + idx * 32, 4);
            EXPECT_GE(x * side, 0.0f) << "subset " << i;
        }
    }
    // The subsets are numbered 0 and 1, so 2 is the first number out of range.
    EXPECT_EQ(mesh.DrawSubset(device, 2), Result::Fail);
    // After Destroy the index buffer is gone, and drawing has to report a failure instead of using
    // it.
    mesh.Destroy();
    EXPECT_EQ(mesh.GetIndexBuffer(), nullptr);
    EXPECT_EQ(mesh.DrawSubset(device, 0), Result::Fail);
}

TEST(MeshSubsets, OpenGLDrawsOnlyTheSubsetAsked) {
    // Declared before the mesh and the effect, so the device outlives both of them.
    testing_support::GlDeviceHolder gl(64, 64);
    ASSERT_NE(gl.Get(), nullptr);
    platform::Device& device = *gl.Get();
    platform::Mesh mesh("two quads");
    ASSERT_EQ(mesh.Create(device, testing_support::WriteScratchFile("two_quads_gl.x", twoQuads)), Result::Ok);
    Result r = Result::Fail;
    std::string errors;
    auto effect =
        platform::Effect::CreateFromFile(device, testing_support::WriteScratchFile("mesh.fx", R"(@common
uniform mat4 g_mWorldViewProjection;
uniform vec4 g_MD;
@vertex V
void main() { gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0)); }
@fragment F
void main() { fragColor = g_MD; }
@technique T
pass P vertex=V fragment=F ztest=off cull=ccw
)"),
                                         &r, &errors);
    ASSERT_NE(effect, nullptr) << errors;
    // With an identity matrix the mesh's coordinates are already clip coordinates, so the left
    // quad fills the left half of the target and the right quad the right half.
    effect->SetMatrix("g_mWorldViewProjection", platform::Matrix::Identity());
    for (std::size_t subset = 0; subset < 2; ++subset) {
        // Clearing to black for each subset removes the quad drawn before it; otherwise the second
        // round would still find red on the left.
        device.Clear(platform::ClearFlag::Target, 0xFF000000, 1.0f, 0);
        const auto& material = mesh.Materials()[mesh.Subsets()[subset].material];
        effect->SetVector("g_MD", {material.diffuse.r, material.diffuse.g, material.diffuse.b, 1});
        unsigned passes = 0;
        effect->Begin(&passes);
        effect->BeginPass(0);
        ASSERT_EQ(mesh.DrawSubset(device, subset), Result::Ok);
        effect->End();
        // Columns 16 and 48 of 64 are the middles of the two halves, well away from the edge the
        // quads share at column 32.
        auto left = testing_support::PixelAt(device, 16, 32);
        auto right = testing_support::PixelAt(device, 48, 32);
        bool red = material.diffuse.r > 0.5f;
        EXPECT_EQ(left.r, red ? 255 : 0) << "subset " << subset;
        EXPECT_EQ(left.b, 0) << "subset " << subset;
        EXPECT_EQ(right.b, red ? 0 : 255) << "subset " << subset;
        EXPECT_EQ(right.r, 0) << "subset " << subset;
    }
}

} // namespace
