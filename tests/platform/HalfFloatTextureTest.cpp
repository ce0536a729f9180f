// Textures of half floats (the level's light): the sizes both backends refuse, and on OpenGL
// every texel in its place, rows from the top, values above 1 kept, blended linearly between
// texel centres and clamped at the edges.
#include "DeviceTestSupport.h"

#include "platform/Effect.h"
#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::Result;

// Half floats of the few values used here (sign, five exponent bits biased by 15, ten of fraction).
std::vector<std::uint16_t> Halves(std::initializer_list<float> values) {
    std::vector<std::uint16_t> out;
    for (float v : values) {
        std::uint16_t bits = 0;
        if (v == 0.5f) {
            bits = 0x3800;
        } else if (v == 1) {
            bits = 0x3C00;
        } else if (v == 2) {
            bits = 0x4000;
        } else if (v == 4) {
            bits = 0x4400;
        } else {
            EXPECT_EQ(v, 0) << "no half float written for it here";
        }
        out.push_back(bits);
    }
    return out;
}

TEST(HalfFloatTexture, SizesWithoutTheirValuesOrBeyondTheDeviceAreRefused) {
    testing_support::GlDeviceHolder gl(8, 8);
    ASSERT_NE(gl.Get(), nullptr);
    platform::NullDevice null({8, 8});
    for (platform::Device* device : {gl.Get(), static_cast<platform::Device*>(&null)}) {
        const int max = device->MaxTextureSide();
        ASSERT_GE(max, 4096) << "every driver the game runs on holds 4096 a side at least";
        const struct {
            const char* what;
            int width, height;
            std::size_t values;
            bool made;
        } cases[] = {
            {"2 x 1", 2, 1, 6, true},
            {"a value short", 2, 1, 5, false},
            {"a value over", 2, 1, 7, false},
            {"no width", 0, 1, 0, false},
            {"a negative height", 2, -1, 6, false},
            {"wider than the device's textures", max + 1, 1, std::size_t(max + 1) * 3, false},
        };
        for (const auto& c : cases) {
            auto texture =
                device->CreateHalfFloatTexture(c.width, c.height, std::vector<std::uint16_t>(c.values));
            EXPECT_EQ(texture != nullptr, c.made) << c.what;
            if (texture) {
                EXPECT_EQ(texture->Width(), c.width);
                EXPECT_EQ(texture->Height(), c.height);
            }
        }
    }
    const std::vector<std::uint16_t> values = Halves({0.5f, 1, 2, 4, 0, 1});
    auto kept = null.CreateHalfFloatTexture(2, 1, values);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(dynamic_cast<platform::NullTexture&>(*kept).halfTexels, values);
}

TEST(HalfFloatTexture, OpenGLSamplesEveryTexelInItsPlaceWithLightAboveOne) {
    // 2 x 2 texels; the shader shows a quarter of what it samples, so 4 shows as white.
    const std::vector<std::uint16_t> texels = Halves({
        0.5f, 0, 0, /**/ 0, 2, 0, // top row
        0, 0, 4, /**/ 1, 1, 1,    // bottom row
    });
    const struct {
        float u, v;
        testing_support::Rgb want;
    } cases[] = {
        {0.25f, 0.25f, {32, 0, 0}},   // the top left texel's centre
        {0.75f, 0.25f, {0, 128, 0}},  // top right: 2 kept above 1
        {0.25f, 0.75f, {0, 0, 255}},  // bottom left
        {0.75f, 0.75f, {64, 64, 64}}, // bottom right
        {0.5f, 0.25f, {16, 64, 0}},   // halfway between the top two
        {0.0f, 0.0f, {32, 0, 0}},     // the corner: clamped, not wrapped round to the far side
        {-3.0f, 0.25f, {32, 0, 0}},
    };
    testing_support::GlDeviceHolder gl(8, 8);
    ASSERT_NE(gl.Get(), nullptr);
    platform::Device& device = *gl.Get();
    auto texture = device.CreateHalfFloatTexture(2, 2, texels);
    ASSERT_NE(texture, nullptr);
    Result r = Result::Fail;
    std::string errors;
    auto effect =
        platform::Effect::CreateFromFile(device, testing_support::WriteScratchFile("half.fx", R"(@common
uniform sampler2D g_Light;
uniform vec2 g_Uv;
@vertex V
void main() { gl_Position = vec4(aPosition, 1.0); }
@fragment F
void main() { fragColor = vec4(texture(g_Light, g_Uv).rgb / 4.0, 1.0); }
@technique T
pass P vertex=V fragment=F ztest=off cull=none
)"),
                                         &r, &errors);
    ASSERT_NE(effect, nullptr) << errors;
    ASSERT_EQ(effect->SetTexture("g_Light", texture.get()), Result::Ok);
    const float screen[3][8] = {
        {-1, -1, 0.5f, 0, 0, 1, 0, 0}, {-1, 3, 0.5f, 0, 0, 1, 0, 0}, {3, -1, 0.5f, 0, 0, 1, 0, 0}};
    auto vb = device.CreateVertexBuffer(sizeof screen, 0, platform::Mesh::VertexFvf, platform::Pool::Managed);
    void* at = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &at), Result::Ok);
    std::memcpy(at, screen, sizeof screen);
    vb->Unlock();
    device.SetStreamSource(vb.get(), 0, 32);
    device.SetFvf(platform::Mesh::VertexFvf);
    for (const auto& c : cases) {
        const float uv[2] = {c.u, c.v};
        effect->SetValue("g_Uv", uv, sizeof uv);
        device.Clear(platform::ClearFlag::Target, 0xFF000000, 1.0f, 0);
        unsigned passes = 0;
        ASSERT_EQ(effect->Begin(&passes), Result::Ok);
        ASSERT_EQ(effect->BeginPass(0), Result::Ok);
        ASSERT_EQ(device.DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1), Result::Ok);
        effect->End();
        const testing_support::Rgb got = testing_support::PixelAt(device, 4, 4);
        EXPECT_NEAR(got.r, c.want.r, 2) << c.u << ", " << c.v;
        EXPECT_NEAR(got.g, c.want.g, 2) << c.u << ", " << c.v;
        EXPECT_NEAR(got.b, c.want.b, 2) << c.u << ", " << c.v;
    }
}

} // namespace
