// DDS cube maps: what both backends accept and refuse, every face and mip level in its place
// (in the file and sampled back on OpenGL), and the shipped night-city map (its parts where
// they belong, faces that meet without seams).
#include "DeviceTestSupport.h"

#include "platform/Dds.h"
#include "platform/Effect.h"
#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

using platform::Result;
using testing_support::DdsLayout;
using testing_support::MakeDdsCube;

// Gives each face and level its own opaque grey: the multiplication copies one byte into red,
// green and blue. Face 2 at level 1 is 81, so 0xFF515151. The largest value here, 5 * 40 + 3 =
// 203, still fits a byte, so nothing carries into the next channel.
std::uint32_t Grey(int face, int level, int, int) {
    return 0xFF000000u | static_cast<std::uint32_t>(face * 40 + level) * 0x010101u;
}

TEST(CubeTextureFiles, AcceptedLayoutsLoadOnBothBackends) {
    const struct {
        const char* what;
        DdsLayout layout;
        // Changes the finished bytes before they are written to disk. An empty function means the
        // file stays as built, so it must be tested before it is called.
        std::function<void(std::vector<std::uint8_t>&)> edit;
        int levels;
    } cases[] = {
        {"one level", {8, 1, true}, nullptr, 1},
        {"full mip chain", {8, 4, true}, nullptr, 4},
        {"partial mip chain", {16, 2, true}, nullptr, 2},
        {"no alpha", {4, 1, false}, nullptr, 1},
        {"format named by number",
         {4, 1, true},
         [](auto& f) {
             testing_support::PatchU32(f, 80, 0x4); // FOURCC
             testing_support::PatchU32(f, 84, 21);  // A8R8G8B8
         },
         1},
    };
    testing_support::GlDeviceHolder gl(16, 16);
    ASSERT_NE(gl.Get(), nullptr);
    platform::NullDevice null({16, 16});
    for (const auto& c : cases) {
        auto bytes = MakeDdsCube(c.layout, Grey);
        if (c.edit) {
            c.edit(bytes);
        }
        std::string path = testing_support::WriteScratchFile("ok.dds", bytes);
        // The cast gives both list entries the type Device*, without which the loop could not
        // deduce one element type.
        for (platform::Device* device : {static_cast<platform::Device*>(&null), gl.Get()}) {
            // Starts at Fail so that Ok can only come from the call itself; the refusal test
            // starts at Ok for the same reason.
            Result r = Result::Fail;
            auto cube = device->CreateCubeTextureFromFile(path, &r);
            ASSERT_EQ(r, Result::Ok) << c.what;
            ASSERT_NE(cube, nullptr) << c.what;
            EXPECT_EQ(cube->EdgeLength(), c.layout.edge) << c.what;
            EXPECT_EQ(cube->Height(), c.layout.edge) << c.what;
            EXPECT_EQ(cube->Levels(), c.levels) << c.what;
        }
    }
}

TEST(CubeTextureFiles, OtherKindsOfDdsAreRefused) {
    using Edit = std::function<void(std::vector<std::uint8_t>&)>;
    // Builds an edit that overwrites one 32-bit field at a byte offset in the file. Offset and
    // value are captured by copy because the returned function outlives this call. Offsets count
    // from the start of the file, so they include the four bytes of the DDS magic before the
    // header.
    auto patch = [](std::size_t offset, std::uint32_t value) -> Edit {
        return [=](auto& f) { testing_support::PatchU32(f, offset, value); };
    };
    const struct {
        const char* what;
        Edit edit;
    } cases[] = {
        {"not a DDS", patch(0, 0x474E5089)},
        {"wrong header size", patch(4, 100)},
        {"a plain 2-D texture", patch(112, 0)},
        {"five faces", patch(112, 0x200 | 0x7C00)},
        {"not square", patch(12, 4)},
        {"DXT1 compressed",
         [](auto& f) {
             testing_support::PatchU32(f, 80, 0x4);
             testing_support::PatchU32(f, 84, 0x31545844);
         }},
        {"DX10 header",
         [](auto& f) {
             testing_support::PatchU32(f, 80, 0x4);
             testing_support::PatchU32(f, 84, 0x30315844);
         }},
        {"16-bit texels", patch(88, 16)},
        {"RGBA byte order",
         [](auto& f) {
             // Exchanges the red and blue masks and leaves the texel size alone, so only the
             // channel order can be the reason for refusal.
             testing_support::PatchU32(f, 92, 0x000000FF);
             testing_support::PatchU32(f, 100, 0x00FF0000);
         }},
        {"more mip levels than halvings",
         [](auto& f) {
             // The 0x20000 flag says that the mip count at offset 28 is given. An edge of 8 halves
             // through 8, 4, 2 and 1, which makes four levels, so a count of 5 is one too many.
             testing_support::PatchU32(f, 8, 0x20000 | 0x1007);
             testing_support::PatchU32(f, 28, 5);
         }},
        // Narrowed to an int, this count turns negative: a cube of no levels and no texels.
        {"a mip count beyond the largest int",
         [](auto& f) {
             testing_support::PatchU32(f, 8, 0x20000 | 0x1007);
             testing_support::PatchU32(f, 28, 0x80000000);
         }},
        {"last face cut short", [](auto& f) { f.resize(f.size() - 1); }},
        {"header cut short", [](auto& f) { f.resize(100); }},
    };
    platform::NullDevice null({16, 16});
    testing_support::GlDeviceHolder gl(16, 16);
    ASSERT_NE(gl.Get(), nullptr);
    for (const auto& c : cases) {
        // Each case starts from a fresh, valid one-level cube, so its edit is the only thing wrong
        // with the file.
        auto bytes = MakeDdsCube({8, 1, true}, Grey);
        c.edit(bytes);
        std::string path = testing_support::WriteScratchFile("bad.dds", bytes);
        for (platform::Device* device : {static_cast<platform::Device*>(&null), gl.Get()}) {
            Result r = Result::Ok;
            EXPECT_EQ(device->CreateCubeTextureFromFile(path, &r), nullptr) << c.what;
            EXPECT_EQ(r, Result::InvalidData) << c.what;
        }
    }
    // A file that does not exist must be told apart from one that exists but cannot be used.
    Result r = Result::Ok;
    EXPECT_EQ(null.CreateCubeTextureFromFile("/no/such/cube.dds", &r), nullptr);
    EXPECT_EQ(r, Result::NotFound);
}

// Texel (face, level, x, y) of a 4 x 4 cube with levels of 4, 2 and 1 texels a side: blue is
// the texel's number in its level, green the level, red the face.
std::uint32_t Numbered(int face, int level, int x, int y) {
    // The shift gives edges of 4, 2 and 1 for levels 0 to 2. Texel (3, 2) of face 2 at level 0 is
    // number 2 * 4 + 3 = 11, so its colour is 0xFF02000B.
    int edge = 4 >> level;
    return 0xFF000000u | std::uint32_t(face) << 16 | std::uint32_t(level) << 8 | std::uint32_t(y * edge + x);
}

TEST(CubeTextureTexels, EveryFaceAndLevelIsReadFromItsPlaceInTheFile) {
    std::string path = testing_support::WriteScratchFile("numbered.dds", MakeDdsCube({4, 3, true}, Numbered));
    platform::DdsCube cube;
    ASSERT_EQ(platform::ReadDdsCube(path, cube, true), Result::Ok);
    ASSERT_EQ(cube.levels, 3);
    // Faces of (16 + 4 + 1) texels of 4 bytes, one after the other.
    ASSERT_EQ(cube.texels.size(), 6u * 84);
    EXPECT_EQ(cube.Offset(0, 0), 0u);
    EXPECT_EQ(cube.Offset(0, 1), 64u);
    EXPECT_EQ(cube.Offset(1, 0), 84u);
    // Five whole faces of 84 bytes, then levels 0 and 1 of the last face: 420 + 64 + 16 = 500.
    EXPECT_EQ(cube.Offset(5, 2), 500u);
    const struct {
        int face, level, x, y;
        // In file order, lowest byte first: 0xFF02000B is stored as 11, 0, 2, 255.
        std::uint8_t bgra[4];
    } cases[] = {
        {0, 0, 0, 0, {0, 0, 0, 255}}, {0, 0, 3, 3, {15, 0, 0, 255}}, {0, 1, 1, 0, {1, 1, 0, 255}},
        {0, 2, 0, 0, {0, 2, 0, 255}}, {1, 0, 1, 0, {1, 0, 1, 255}},  {2, 0, 3, 2, {11, 0, 2, 255}},
        {3, 1, 1, 1, {3, 1, 3, 255}}, {4, 1, 0, 1, {2, 1, 4, 255}},  {4, 2, 0, 0, {0, 2, 4, 255}},
        {5, 0, 2, 1, {6, 0, 5, 255}}, {5, 1, 1, 1, {3, 1, 5, 255}},  {5, 2, 0, 0, {0, 2, 5, 255}},
    };
    for (const auto& c : cases) {
        int edge = 4 >> c.level;
        // Rows are packed without padding, so the row step is the edge of this level and not that
        // of the whole cube.
        const std::uint8_t* t = cube.texels.data() + cube.Offset(c.face, c.level) + (c.y * edge + c.x) * 4;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(t[i], c.bgra[i]) << "face " << c.face << " level " << c.level << " texel " << c.x << ","
                                       << c.y << " byte " << i;
        }
    }
}

// One colour per face and level, as sampled back through the OpenGL device.
TEST(CubeTextureTexels, OpenGLSamplesEachFaceAtEachLevel) {
    // Indexed by face, then level. Faces differ in hue and levels in brightness, so a wrong result
    // shows whether the face or the level was mixed up.
    const std::uint32_t colours[6][3] = {
        {0xFFFF0000, 0xFF800000, 0xFF400000}, {0xFF00FF00, 0xFF008000, 0xFF004000},
        {0xFF0000FF, 0xFF000080, 0xFF000040}, {0xFFFFFF00, 0xFF808000, 0xFF404000},
        {0xFFFF00FF, 0xFF800080, 0xFF400040}, {0xFF00FFFF, 0xFF008080, 0xFF004040},
    };
    // Straight at the middle of each face: even the one-texel level is read from its own
    // face there, not blended with the neighbouring faces' texels.
    const struct {
        int face, level;
        float dir[3];
        testing_support::Rgb want;
    } cases[] = {
        {0, 0, {1, 0, 0}, {255, 0, 0}},    {0, 1, {1, 0, 0}, {128, 0, 0}},
        {0, 2, {1, 0, 0}, {64, 0, 0}},     {1, 0, {-1, 0, 0}, {0, 255, 0}},
        {1, 2, {-1, 0, 0}, {0, 64, 0}},    {2, 1, {0, 1, 0}, {0, 0, 128}},
        {2, 2, {0, 1, 0}, {0, 0, 64}},     {3, 0, {0, -1, 0}, {255, 255, 0}},
        {3, 1, {0, -1, 0}, {128, 128, 0}}, {4, 1, {0, 0, 1}, {128, 0, 128}},
        {4, 2, {0, 0, 1}, {64, 0, 64}},    {5, 0, {0, 0, -1}, {0, 255, 255}},
        {5, 2, {0, 0, -1}, {0, 64, 64}},
    };
    testing_support::GlDeviceHolder gl(8, 8);
    ASSERT_NE(gl.Get(), nullptr);
    platform::Device& device = *gl.Get();
    auto file = MakeDdsCube({4, 3, true}, [&](int f, int level, int, int) { return colours[f][level]; });
    Result r = Result::Fail;
    auto cube = device.CreateCubeTextureFromFile(testing_support::WriteScratchFile("levels.dds", file), &r);
    ASSERT_EQ(r, Result::Ok);
    std::string errors;
    // The shader names its level through textureLod. An ordinary lookup picks the level from how
    // the direction changes between pixels, and here the direction is the same for the whole
    // triangle.
    auto effect =
        platform::Effect::CreateFromFile(device, testing_support::WriteScratchFile("lod.fx", R"(@common
uniform samplerCube g_CubeMapTexture;
uniform vec3 g_Dir;
uniform float g_Level;
@vertex V
void main() { gl_Position = vec4(aPosition, 1.0); }
@fragment F
void main() { fragColor = textureLod(g_CubeMapTexture, g_Dir, g_Level); }
@technique T
pass P vertex=V fragment=F ztest=off cull=none
)"),
                                         &r, &errors);
    ASSERT_NE(effect, nullptr) << errors;
    ASSERT_EQ(effect->SetTexture("g_CubeMapTexture", cube.get()), Result::Ok);
    // One triangle reaching to 3 on both axes covers the whole -1 to 1 square. Each vertex is
    // eight floats, the 32 bytes given to SetStreamSource as the stride.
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
        const float level = static_cast<float>(c.level);
        effect->SetValue("g_Dir", c.dir, sizeof c.dir);
        effect->SetValue("g_Level", &level, sizeof level);
        // No case expects black, so a draw that leaves the target untouched fails instead of
        // passing on the pixel of the case before.
        device.Clear(platform::ClearFlag::Target, 0xFF000000, 1.0f, 0);
        unsigned passes = 0;
        ASSERT_EQ(effect->Begin(&passes), Result::Ok);
        ASSERT_EQ(effect->BeginPass(0), Result::Ok);
        ASSERT_EQ(device.DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1), Result::Ok);
        effect->End();
        testing_support::Rgb got = testing_support::PixelAt(device, 4, 4);
        // Two steps leave room for rounding, while neighbouring levels of a colour lie at least 64
        // apart.
        EXPECT_NEAR(got.r, c.want.r, 2) << "face " << c.face << " level " << c.level;
        EXPECT_NEAR(got.g, c.want.g, 2) << "face " << c.face << " level " << c.level;
        EXPECT_NEAR(got.b, c.want.b, 2) << "face " << c.face << " level " << c.level;
    }
}

// The shipped map, read texel by texel.
class ShippedCubeMap : public ::testing::Test {
  protected:
    // Runs before each test of the fixture. A failed ASSERT here keeps the test body from running,
    // so no test reads texels from an unloaded cube.
    void SetUp() override {
        ASSERT_EQ(platform::ReadDdsCube(VELTRANE_GAME_DIR "/textures/cube_map.dds", cube, true), Result::Ok);
    }

    struct Rgb {
        double r, g, b;
    };
    // Reads level 0 only and scales each channel to the range 0 to 1. The bytes lie as blue,
    // green, red, so they are picked in reverse.
    Rgb Texel(int face, int x, int y) const {
        const std::uint8_t* p =
            cube.texels.data() + cube.Offset(face, 0) + (std::size_t(y) * cube.edge + x) * 4;
        return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
    }
    // The face and texel a direction falls on, in the Direct3D cube layout.
    void Locate(double x, double y, double z, int& face, int& tx, int& ty) const {
        // The axis with the largest magnitude chooses the face, and dividing by it projects the
        // direction onto that face. On ties x wins over y, and y over z. For (1, 0.5, -0.25) the
        // face is 0, sc is 0.25 and tc is -0.5, which gives texel (80, 32) at an edge of 128. The
        // direction must not be zero.
        double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z), sc, tc, ma;
        if (ax >= ay && ax >= az) {
            face = x > 0 ? 0 : 1;
            sc = x > 0 ? -z : z;
            tc = -y;
            ma = ax;
        } else if (ay >= az) {
            face = y > 0 ? 2 : 3;
            sc = x;
            tc = y > 0 ? z : -z;
            ma = ay;
        } else {
            face = z > 0 ? 4 : 5;
            sc = z > 0 ? x : -x;
            tc = -y;
            ma = az;
        }
        auto texel = [&](double s) {
            // Maps -1 to 1 onto 0 to edge. Exactly 1 would land one past the last texel, so the
            // clamp brings it back.
            return std::clamp(static_cast<int>((s / ma + 1) / 2 * cube.edge), 0, cube.edge - 1);
        };
        tx = texel(sc);
        ty = texel(tc);
    }

    platform::DdsCube cube;
};

TEST_F(ShippedCubeMap, NightSkyAboveCityLightsAroundDarkGroundBelow) {
    EXPECT_EQ(cube.edge, 128);
    EXPECT_TRUE(cube.alpha);
    double skyR = 0, skyB = 0, groundLight = 0;
    int stars = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Face 2 looks up along +y and face 3 down along -y, as in Locate.
            Rgb s = Texel(2, x, y);
            skyR += s.r;
            skyB += s.b;
            stars += (s.r > 0.5 && s.g > 0.5 && s.b > 0.5);
            Rgb g = Texel(3, x, y);
            groundLight = std::max(groundLight, g.r + g.g + g.b);
        }
    }
    // Both sums run over the same texels, so they compare directly; the next check needs a mean
    // and divides by the texel count.
    EXPECT_GT(skyB, skyR * 1.3) << "the sky is blue-violet";
    EXPECT_LT(skyB / (128 * 128), 0.3) << "and dark";
    EXPECT_GT(stars, 5) << "with a few stars";
    EXPECT_LT(stars, 400);
    EXPECT_LT(groundLight, 0.3) << "the ground has no lights";
    for (int face : {0, 1, 4, 5}) {
        int warm = 0, cyan = 0, warmHigh = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                Rgb t = Texel(face, x, y);
                // The ratio to blue keeps white lights out: a texel at 1, 1, 1 is bright but not
                // warm. The cyan test sets blue against red in the same way.
                bool isWarm = t.r > 0.5 && t.r > t.b * 1.8;
                bool isCyan = t.b > 0.5 && t.g > 0.4 && t.b > t.r * 1.8;
                warm += isWarm;
                cyan += isCyan;
                // Rows count down from the top of a side face and the horizon lies between rows 63
                // and 64, so rows below 40 are well up in the sky.
                warmHigh += isWarm && y < 40;
            }
        }
        EXPECT_GT(warm, 20) << "warm lights on face " << face;
        EXPECT_GT(cyan, 10) << "cyan lights on face " << face;
        EXPECT_EQ(warmHigh, 0) << "lights stay low on face " << face;
    }
}

TEST_F(ShippedCubeMap, NeighbouringFacesMeetWithoutSeams) {
    // For points just either side of every face edge, the two texels must look alike.
    const double eps = 1e-4;
    double total = 0;
    int samples = 0;
    for (int face = 0; face < 6; ++face) {
        for (int k = 0; k < 128; ++k) {
            // The centre of texel k along an edge: k = 0 gives -0.9921875 and k = 127 gives
            // 0.9921875, which keeps clear of the corners where three faces meet.
            double s = (k + 0.5) / 64.0 - 1.0;
            const double edges[4][2] = {{s, -1}, {s, 1}, {-1, s}, {1, s}};
            for (const auto& e : edges) {
                double dir[3], out[3];
                auto fromFace = [&](double sc, double tc, double* d) {
                    // The inverse of Locate, one row per face: on face 0, sc is -z and tc is -y,
                    // so z is -sc and y is -tc. The two must change together.
                    const double m[6][3] = {{1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc},
                                            {sc, -1, -tc}, {sc, -tc, 1},  {-sc, -tc, -1}};
                    for (int i = 0; i < 3; ++i) {
                        d[i] = m[face][i];
                    }
                };
                // Shrinking the point keeps it on its own face. Growing it pushes the edge
                // coordinate to 1.0001, larger than the face's own axis, so Locate moves to the
                // neighbour. On the top edge of face 0, y becomes the largest and face 2 is
                // chosen.
                fromFace(e[0] * (1 - eps), e[1] * (1 - eps), dir);
                fromFace(e[0] * (1 + eps), e[1] * (1 + eps), out);
                int f1, x1, y1, f2, x2, y2;
                Locate(dir[0], dir[1], dir[2], f1, x1, y1);
                Locate(out[0], out[1], out[2], f2, x2, y2);
                // Checks the geometry before colours are compared; otherwise a mistake in the
                // table could compare a face with itself.
                ASSERT_EQ(f1, face);
                ASSERT_NE(f2, face);
                Rgb a = Texel(f1, x1, y1), b = Texel(f2, x2, y2);
                total += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                ++samples;
            }
        }
    }
    // Windows make neighbouring texels differ anyway, so the measure is relative: measured on
    // this map, edges differ about half as much as neighbours inside a face; a mirrored or
    // swapped face brings them to two thirds or more.
    double inside = 0;
    int pairs = 0;
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x + 1 < 128; ++x) {
                // The second pair swaps the roles of x and y, so one loop covers neighbours across
                // and down, and the bound x + 1 < 128 serves both.
                for (const auto& [a, b] : {std::pair{Texel(face, x, y), Texel(face, x + 1, y)},
                                           std::pair{Texel(face, y, x), Texel(face, y, x + 1)}}) {
                    inside += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                    ++pairs;
                }
            }
        }
    }
    // Both sides are mean differences summed over three channels. The factor 0.55 sits between the
    // half measured on the map and the two thirds of a misplaced face.
    EXPECT_LT(total / samples, 0.55 * inside / pairs) << "mean difference across face edges";
}

} // namespace
