// Effects on the real OpenGL backend: uniform values, matrices, arrays, 2-D and cube samplers,
// pass states and vertex attributes reach the pixels; compiler errors point at the .fx line.
#include "DeviceTestSupport.h"

#include "platform/Effect.h"
#include "platform/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::Effect;
using platform::Result;
using testing_support::PixelAt;
using testing_support::Rgb;

// Writes small effect sources to scratch files, compiles them through Effect and, except where the
// compile is meant to fail, draws with them and compares pixels read back from the target with
// expected colours. One device serves the whole suite, and SetUp returns it to known render states
// and a black target before each test. Load reports compile errors, and DrawWith uploads the
// vertices and runs the passes. The vertex format test builds its own buffers, since its layouts
// differ from Vertex.
constexpr int Size = 64;

// A full-screen triangle in clip space: (-1,-1), (3,-1), (-1,3).
struct Vertex {
    // Copied raw into the vertex buffer, so the order and the eight tightly packed floats must
    // match Mesh::VertexFvf: position, normal, one pair of texture coordinates.
    float x, y, z, nx, ny, nz, u, v;
};

class GlEffect : public ::testing::Test {
  protected:
    // The device outlives the single test, so whatever a test binds or sets on it is still there
    // for the next one unless SetUp resets it.
    static void SetUpTestSuite() { holder = new testing_support::GlDeviceHolder(Size, Size); }
    static void TearDownTestSuite() {
        delete holder;
        holder = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null device.
        ASSERT_NE(holder->Get(), nullptr);
        device = holder->Get();
        // With depth test and culling off, the triangles show whatever their winding and whatever
        // depth an earlier draw left; with blending off, a draw replaces the pixel instead of
        // adding to it.
        device->SetRenderState(platform::RenderState::ZEnable, 0);
        device->SetRenderState(platform::RenderState::CullMode, platform::Cull::None);
        device->SetRenderState(platform::RenderState::AlphaBlendEnable, 0);
        device->Clear(platform::ClearFlag::Target, 0xFF000000, 1.0f, 0);
    }

    std::unique_ptr<Effect> Load(const std::string& name, const std::string& text) {
        // Starts as Fail so that the check passes only if CreateFromFile really writes Ok. A
        // failure here does not stop the test, which is why callers still assert that the pointer
        // is not null.
        Result r = Result::Fail;
        std::string errors;
        auto e = Effect::CreateFromFile(*device, testing_support::WriteScratchFile(name, text), &r, &errors);
        EXPECT_EQ(r, Result::Ok) << errors;
        return e;
    }

    // Draws `vertices` (32 bytes each, format Xyz|Normal|Tex1) as one list with every pass.
    void DrawWith(Effect& effect, const std::vector<Vertex>& vertices) {
        // The buffer lives only until this function returns, so the draws have to be issued in
        // here.
        auto vb = device->CreateVertexBuffer(vertices.size() * sizeof(Vertex), 0, platform::Mesh::VertexFvf,
                                             platform::Pool::Managed);
        void* at = nullptr;
        // Offset and size 0 lock the whole buffer, which the copy below then fills completely.
        ASSERT_EQ(vb->Lock(0, 0, &at), Result::Ok);
        std::memcpy(at, vertices.data(), vertices.size() * sizeof(Vertex));
        vb->Unlock();
        device->SetStreamSource(vb.get(), 0, sizeof(Vertex));
        device->SetFvf(platform::Mesh::VertexFvf);
        unsigned passes = 0;
        ASSERT_EQ(effect.Begin(&passes), Result::Ok);
        // Every pass draws the same geometry again, so a two-pass effect touches each covered
        // pixel twice.
        for (unsigned p = 0; p < passes; ++p) {
            ASSERT_EQ(effect.BeginPass(p), Result::Ok);
            ASSERT_EQ(device->DrawPrimitive(platform::PrimitiveType::TriangleList, 0,
                                            static_cast<std::uint32_t>(vertices.size() / 3)),
                      Result::Ok);
            effect.EndPass();
        }
        effect.End();
    }

    static std::vector<Vertex> FullScreen() {
        // The corners reach past the screen so that one triangle covers it all. The texture
        // coordinates overshoot to match: over the visible part u runs from 0 at the left to 1 at
        // the right, and v from 1 at the bottom to 0 at the top.
        return {{-1, -1, 0.5f, 0, 0, 1, 0, 1}, {-1, 3, 0.5f, 0, 0, 1, 0, -1}, {3, -1, 0.5f, 0, 0, 1, 2, 1}};
    }

    static testing_support::GlDeviceHolder* holder;
    platform::Device* device = nullptr;
};

testing_support::GlDeviceHolder* GlEffect::holder = nullptr;

// Allows two steps of 255 per channel, since rounding a float colour to eight bits may differ
// between drivers.
void ExpectColor(Rgb got, Rgb want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 2) << what;
    EXPECT_NEAR(got.g, want.g, 2) << what;
    EXPECT_NEAR(got.b, want.b, 2) << what;
}

// Other tests cut this text at "@fragment Flat" or at "pass P0" and put their own ending there, so
// both markers must stay, and whatever those tests reuse must stand before them.
const char* passThrough = R"(@common
uniform mat4 g_mWorldViewProjection;
uniform vec4 g_MD;
@vertex Transform
void main() { gl_Position = ClipFromD3D(g_mWorldViewProjection * vec4(aPosition, 1.0)); }
@fragment Flat
void main() { fragColor = g_MD; }
@technique Flat
pass P0 vertex=Transform fragment=Flat
)";

TEST_F(GlEffect, UniformColourFillsTheScreen) {
    auto effect = Load("flat.fx", passThrough);
    ASSERT_NE(effect, nullptr);
    effect->SetMatrix("g_mWorldViewProjection", platform::Matrix::Identity());
    // Each channel times 255 gives the expected pixel: 0.2 becomes 51, 0.6 becomes 153 and 1.0
    // becomes 255.
    effect->SetVector("g_MD", {0.2f, 0.6f, 1.0f, 1.0f});
    DrawWith(*effect, FullScreen());
    ExpectColor(PixelAt(*device, Size / 2, Size / 2), {51, 153, 255}, "centre");
    ExpectColor(PixelAt(*device, 0, Size - 1), {51, 153, 255}, "corner");
}

TEST_F(GlEffect, MatrixMovesGeometryAsARowVectorProduct) {
    auto effect = Load("move.fx", passThrough);
    ASSERT_NE(effect, nullptr);
    // A quad over the left half of the screen, moved right by half a screen: p * T.
    std::vector<Vertex> left{{-1, -1, 0.5f, 0, 0, 1, 0, 0}, {-1, 1, 0.5f, 0, 0, 1, 0, 0},
                             {0, 1, 0.5f, 0, 0, 1, 0, 0},   {-1, -1, 0.5f, 0, 0, 1, 0, 0},
                             {0, 1, 0.5f, 0, 0, 1, 0, 0},   {0, -1, 0.5f, 0, 0, 1, 0, 0}};
    // The quad spans clip x from -1 to 0; adding 0.5 leaves -0.5 to 0.5, which is columns 16 to 48
    // of 64. Columns 8 and 56 must therefore be black and column 36 white. With the matrix
    // transposed, the 0.5 would go into w instead of x and the quad would end at the centre,
    // leaving column 36 black.
    effect->SetMatrix("g_mWorldViewProjection", platform::MatrixTranslation(0.5f, 0, 0));
    effect->SetVector("g_MD", {1, 1, 1, 1});
    DrawWith(*effect, left);
    ExpectColor(PixelAt(*device, Size / 8, Size / 2), {0, 0, 0}, "left edge, uncovered by the move");
    ExpectColor(PixelAt(*device, Size / 2 + 4, Size / 2), {255, 255, 255}, "right of the centre");
    ExpectColor(PixelAt(*device, Size * 7 / 8, Size / 2), {0, 0, 0}, "right edge, beyond the quad");
}

TEST_F(GlEffect, DepthFromDirect3DRangeIsKept) {
    // Direct3D clips depth below 0; OpenGL only below -1. A triangle at z = -0.5 must vanish,
    // which it does only when ClipFromD3D maps 0..1 onto -1..1.
    auto effect = Load("depth.fx", passThrough);
    ASSERT_NE(effect, nullptr);
    effect->SetVector("g_MD", {0, 1, 0, 1});
    for (float z : {0.1f, 0.9f, -0.5f}) {
        // Without this clear, the green of the previous depth would remain and hide that the last
        // triangle vanished.
        device->Clear(platform::ClearFlag::Target, 0xFF000000, 1.0f, 0);
        // The vertices lie at depth 0.5, so moving them by z - 0.5 puts them exactly at z. For
        // -0.5 the move is -1, and mapping 0..1 onto -1..1 takes that depth to -2, outside
        // OpenGL's clip range.
        effect->SetMatrix("g_mWorldViewProjection", platform::MatrixTranslation(0, 0, z - 0.5f));
        DrawWith(*effect, FullScreen());
        int green = PixelAt(*device, Size / 2, Size / 2).g;
        EXPECT_EQ(green, z >= 0 ? 255 : 0) << "z " << z;
    }
}

TEST_F(GlEffect, ArrayOfVec3TakesRawFloats) {
    // Keeps the common block and the vertex shader, and replaces everything from the fragment
    // shader to the end.
    auto effect =
        Load("array.fx", std::string(passThrough)
                             .replace(std::string(passThrough).find("@fragment Flat"), std::string::npos,
                                      "@fragment Third\n"
                                      "uniform vec3 g_LDir[3];\n"
                                      "void main() { fragColor = vec4(g_LDir[2] + g_LDir[0] * 0.0, 1.0); }\n"
                                      "@technique T\n"
                                      "pass P0 vertex=Transform fragment=Third\n"));
    ASSERT_NE(effect, nullptr);
    // Nine floats without padding, so the third vector is floats 6 to 8: 0.25, 0.5 and 1.0, seen
    // as 64, 128 and 255. Were each element taken as four floats wide, it would start at float 8
    // and the colour would be wrong.
    const float dirs[9] = {1, 0, 0, 0, 1, 0, 0.25f, 0.5f, 1.0f};
    EXPECT_EQ(effect->SetValue("g_LDir", dirs, sizeof dirs), Result::Ok);
    effect->SetMatrix("g_mWorldViewProjection", platform::Matrix::Identity());
    DrawWith(*effect, FullScreen());
    ExpectColor(PixelAt(*device, Size / 2, Size / 2), {64, 128, 255}, "the third vec3");
}

TEST_F(GlEffect, TwoDimensionalTextureIsReadTopRowFirst) {
    auto effect = Load("tex.fx", R"(@common
uniform sampler2D g_MeshTexture;
uniform vec2 g_At;
@vertex V
void main() { gl_Position = vec4(aPosition, 1.0); }
@fragment F
void main() { fragColor = texture(g_MeshTexture, g_At); }
@technique T
pass P0 vertex=V fragment=F
)");
    ASSERT_NE(effect, nullptr);
    platform::Image img;
    img.width = img.height = 2;
    // Four RGBA texels, top row first: red, green, then blue, yellow.
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    auto tex = device->CreateTexture(img);
    ASSERT_EQ(effect->SetTexture("g_MeshTexture", tex.get()), Result::Ok);
    // The coordinates are texel centres, 0.25 and 0.75 of a side two texels long, so filtering
    // cannot mix in a neighbour. A texture stored upside down would give blue where red is
    // expected.
    const struct {
        float u, v;
        Rgb want;
    } cases[] = {{0.25f, 0.25f, {255, 0, 0}}, {0.75f, 0.25f, {0, 255, 0}}, {0.25f, 0.75f, {0, 0, 255}}};
    for (const auto& c : cases) {
        const float at[2] = {c.u, c.v};
        effect->SetValue("g_At", at, sizeof at);
        DrawWith(*effect, FullScreen());
        // The shader samples at a uniform instead of an interpolated coordinate, so the screen has
        // one colour and the choice of pixel does not matter.
        ExpectColor(PixelAt(*device, 10, 10), c.want,
                    "uv " + std::to_string(c.u) + "," + std::to_string(c.v));
    }
}

TEST_F(GlEffect, CubeSamplerPicksTheFaceOfADirection) {
    auto effect = Load("cube.fx", R"(@common
uniform samplerCube g_CubeMapTexture;
uniform vec3 g_Dir;
@vertex V
void main() { gl_Position = vec4(aPosition, 1.0); }
@fragment F
void main() {
    vec4 c = texture(g_CubeMapTexture, g_Dir);
    fragColor = vec4(c.rgb * c.a, 1.0); // an alpha of 0 would turn it black
}
@technique T
pass P0 vertex=V fragment=F
)");
    ASSERT_NE(effect, nullptr);
    // X8R8G8B8 with a zero fourth byte: alpha must read as 1.
    const std::uint32_t faces[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00, 0x00FF00FF, 0x0000FFFF};
    // The callback uses only the face index, which gives each face one flat colour of its own; a
    // wrong face therefore shows as a wrong colour.
    auto file = testing_support::MakeDdsCube({8, 1, false}, [&](int f, int, int, int) { return faces[f]; });
    Result r = Result::Fail;
    auto cube = device->CreateCubeTextureFromFile(testing_support::WriteScratchFile("faces.dds", file), &r);
    ASSERT_EQ(r, Result::Ok);
    ASSERT_EQ(effect->SetTexture("g_CubeMapTexture", cube.get()), Result::Ok);
    // One direction per face in the order +X, -X, +Y, -Y, +Z, -Z, matching `faces`. The largest
    // component selects the face; the smaller ones move the sample off its exact centre.
    const float dirs[6][3] = {{1, 0.1f, 0.2f},  {-1, 0.2f, 0.1f}, {0.1f, 1, 0.2f},
                              {0.2f, -1, 0.1f}, {0.1f, 0.2f, 1},  {0.2f, 0.1f, -1}};
    for (int f = 0; f < 6; ++f) {
        effect->SetValue("g_Dir", dirs[f], sizeof dirs[f]);
        DrawWith(*effect, FullScreen());
        std::uint32_t c = faces[f];
        // Takes red, green and blue from the 0x00RRGGBB value, so 0x00FFFF00 is expected as 255,
        // 255, 0.
        ExpectColor(PixelAt(*device, 5, 5), {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)},
                    "face " + std::to_string(f));
    }
}

TEST_F(GlEffect, PassStatesReachTheDrawAndEndRestoresThem) {
    auto effect = Load("add.fx", std::string(passThrough)
                                     .replace(std::string(passThrough).find("pass P0"), std::string::npos,
                                              "pass P0 vertex=Transform fragment=Flat "
                                              "blend=on src=one dest=one\n"
                                              "pass P1 vertex=Transform fragment=Flat\n"));
    ASSERT_NE(effect, nullptr);
    effect->SetMatrix("g_mWorldViewProjection", platform::Matrix::Identity());
    effect->SetVector("g_MD", {0.25f, 0, 0, 1});
    // P1 names no blend state, so it blends as P0 left it: three quarters in all.
    DrawWith(*effect, FullScreen());
    // Each DrawWith adds 0.25 once per pass, so 0.5 in all. Two of them on the black target reach
    // 1.0, read as 255; after the clear a single one reaches 0.5, about 128.
    DrawWith(*effect, FullScreen());
    EXPECT_NEAR(PixelAt(*device, Size / 2, Size / 2).r, 255, 2);
    device->Clear(platform::ClearFlag::Target, 0xFF000000, 1.0f, 0);
    DrawWith(*effect, FullScreen());
    EXPECT_NEAR(PixelAt(*device, Size / 2, Size / 2).r, 128, 2);
    // SetUp turned blending off and P0 turned it on, so reading 0 here shows that End put the
    // earlier value back.
    EXPECT_EQ(device->GetRenderState(platform::RenderState::AlphaBlendEnable), 0u);
}

TEST_F(GlEffect, VertexAttributesFollowTheFormat) {
    // Each row sends one attribute through to the pixel. Normal 0.25, 0.5, 0.75 is seen as 64,
    // 128, 191, and the second texture pair 0.5, 0.25 as 128, 64.
    const struct {
        const char* name;
        std::uint32_t fvf;
        const char* colour; // GLSL for the fragment colour from the attribute vColor
        Rgb want;
    } cases[] = {
        {"normal",
         platform::Fvf::Xyz | platform::Fvf::Normal | platform::Fvf::Tex1,
         "vec4(aNormal, 1.0)",
         {64, 128, 191}},
        {"texcoord",
         platform::Fvf::Xyz | platform::Fvf::Normal | platform::Fvf::Tex1,
         "vec4(aTexCoord, 0.0, 1.0)",
         {191, 64, 0}},
        {"colour",
         platform::Fvf::Xyz | platform::Fvf::Diffuse | platform::Fvf::Tex1,
         "aColor",
         {255, 128, 0}},
        {"second pair",
         platform::Fvf::Xyz | platform::Fvf::Diffuse | platform::Fvf::Tex2,
         "vec4(aTexCoord1, 0.0, 1.0)",
         {128, 64, 0}},
    };
    for (const auto& c : cases) {
        auto effect = Load(std::string("attr_") + c.name[0] + ".fx",
                           std::string("@vertex V\nout vec4 vColor;\nvoid main() {\n    gl_Position = "
                                       "vec4(aPosition, 1.0);\n    vColor = ") +
                               c.colour +
                               ";\n}\n@fragment F\nin vec4 vColor;\nvoid main() { fragColor = vColor; }\n"
                               "@technique T\npass P vertex=V fragment=F\n");
        ASSERT_NE(effect, nullptr);
        // Every vertex carries the same attributes, so the whole screen shows them.
        std::vector<std::uint8_t> bytes;
        const float corners[3][2] = {{-1, -1}, {-1, 3}, {3, -1}};
        for (const auto& corner : corners) {
            // Appends raw bytes, so the order of the calls is the vertex layout: position, normal
            // or colour, then texture coordinates. The bytes per vertex must equal FvfStride, for
            // example 12 + 4 + 16 = 32 for "second pair".
            auto put = [&](const void* p, std::size_t n) {
                bytes.insert(bytes.end(), static_cast<const std::uint8_t*>(p),
                             static_cast<const std::uint8_t*>(p) + n);
            };
            const float pos[3] = {corner[0], corner[1], 0.5f};
            put(pos, sizeof pos);
            if (c.fvf & platform::Fvf::Normal) {
                const float n[3] = {0.25f, 0.5f, 0.75f};
                put(n, sizeof n);
            }
            if (c.fvf & platform::Fvf::Diffuse) {
                // A packed ARGB value: red 255, green 128, blue 0. On a little-endian machine its
                // bytes lie in memory as blue, green, red, alpha, so the shader sees the right
                // colour only if the backend accounts for that order.
                const std::uint32_t argb = 0xFFFF8000;
                put(&argb, sizeof argb);
            }
            const float uv[4] = {0.75f, 0.25f, 0.5f, 0.25f};
            // Eight bytes per pair: a Tex1 format takes just the first pair, a Tex2 format both.
            put(uv, 8 * platform::FvfTexCount(c.fvf));
        }
        auto vb = device->CreateVertexBuffer(bytes.size(), 0, c.fvf, platform::Pool::Managed);
        void* at = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &at), Result::Ok);
        std::memcpy(at, bytes.data(), bytes.size());
        vb->Unlock();
        device->SetStreamSource(vb.get(), 0, platform::FvfStride(c.fvf));
        device->SetFvf(c.fvf);
        unsigned passes = 0;
        effect->Begin(&passes);
        effect->BeginPass(0);
        ASSERT_EQ(device->DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1), Result::Ok) << c.name;
        effect->End();
        ExpectColor(PixelAt(*device, Size / 2, Size / 2), c.want, c.name);
    }
}

TEST_F(GlEffect, CompileErrorNamesTheEffectFileLine) {
    // Starts as Ok, the opposite of Load, so that the failure has to be reported to be seen. Load
    // itself is unsuitable here because it expects success.
    Result r = Result::Ok;
    std::string errors;
    std::string path = testing_support::WriteScratchFile("broken.fx", R"(// line 1
@common
uniform vec4 g_MD;
@vertex V
void main() { gl_Position = vec4(aPosition, 1.0); }
@fragment F
void main() {
    fragColor = g_MD * undefinedThing;
}
@technique T
pass P vertex=V fragment=F
)");
    auto effect = Effect::CreateFromFile(*device, path, &r, &errors);
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(r, Result::InvalidData);
    EXPECT_NE(errors.find(path + ":8:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("undefinedThing"), std::string::npos) << errors;
}

} // namespace
