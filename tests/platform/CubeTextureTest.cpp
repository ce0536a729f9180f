// DDS cube maps: what both backends accept and refuse, and the shipped night-city map (its
// parts where they belong, faces that meet without seams).
#include "DeviceTestSupport.h"

#include "platform/Dds.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using platform::Result;
using testing_support::DdsLayout;
using testing_support::MakeDdsCube;

std::uint32_t Grey(int face, int level, int, int) {
    return 0xFF000000u | static_cast<std::uint32_t>(face * 40 + level) * 0x010101u;
}

TEST(CubeTextureFiles, AcceptedLayoutsLoadOnBothBackends) {
    const struct {
        const char* what;
        DdsLayout layout;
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
        for (platform::Device* device : {static_cast<platform::Device*>(&null), gl.Get()}) {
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
             testing_support::PatchU32(f, 92, 0x000000FF);
             testing_support::PatchU32(f, 100, 0x00FF0000);
         }},
        {"more mip levels than halvings",
         [](auto& f) {
             testing_support::PatchU32(f, 8, 0x20000 | 0x1007);
             testing_support::PatchU32(f, 28, 5);
         }},
        {"last face cut short", [](auto& f) { f.resize(f.size() - 1); }},
        {"header cut short", [](auto& f) { f.resize(100); }},
    };
    platform::NullDevice null({16, 16});
    testing_support::GlDeviceHolder gl(16, 16);
    ASSERT_NE(gl.Get(), nullptr);
    for (const auto& c : cases) {
        auto bytes = MakeDdsCube({8, 1, true}, Grey);
        c.edit(bytes);
        std::string path = testing_support::WriteScratchFile("bad.dds", bytes);
        for (platform::Device* device : {static_cast<platform::Device*>(&null), gl.Get()}) {
            Result r = Result::Ok;
            EXPECT_EQ(device->CreateCubeTextureFromFile(path, &r), nullptr) << c.what;
            EXPECT_EQ(r, Result::InvalidData) << c.what;
        }
    }
    Result r = Result::Ok;
    EXPECT_EQ(null.CreateCubeTextureFromFile("/no/such/cube.dds", &r), nullptr);
    EXPECT_EQ(r, Result::NotFound);
}

// The shipped map, read texel by texel.
class ShippedCubeMap : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(platform::ReadDdsCube(VELTRANE_GAME_DIR "/textures/cube_map.dds", cube, true), Result::Ok);
    }

    struct Rgb {
        double r, g, b;
    };
    Rgb Texel(int face, int x, int y) const {
        const std::uint8_t* p =
            cube.texels.data() + cube.Offset(face, 0) + (std::size_t(y) * cube.edge + x) * 4;
        return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
    }
    // The face and texel a direction falls on, in the Direct3D cube layout.
    void Locate(double x, double y, double z, int& face, int& tx, int& ty) const {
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
            Rgb s = Texel(2, x, y);
            skyR += s.r;
            skyB += s.b;
            stars += (s.r > 0.5 && s.g > 0.5 && s.b > 0.5);
            Rgb g = Texel(3, x, y);
            groundLight = std::max(groundLight, g.r + g.g + g.b);
        }
    }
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
                bool isWarm = t.r > 0.5 && t.r > t.b * 1.8;
                bool isCyan = t.b > 0.5 && t.g > 0.4 && t.b > t.r * 1.8;
                warm += isWarm;
                cyan += isCyan;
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
            double s = (k + 0.5) / 64.0 - 1.0;
            const double edges[4][2] = {{s, -1}, {s, 1}, {-1, s}, {1, s}};
            for (const auto& e : edges) {
                double dir[3], out[3];
                auto fromFace = [&](double sc, double tc, double* d) {
                    const double m[6][3] = {{1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc},
                                            {sc, -1, -tc}, {sc, -tc, 1},  {-sc, -tc, -1}};
                    for (int i = 0; i < 3; ++i) {
                        d[i] = m[face][i];
                    }
                };
                fromFace(e[0] * (1 - eps), e[1] * (1 - eps), dir);
                fromFace(e[0] * (1 + eps), e[1] * (1 + eps), out);
                int f1, x1, y1, f2, x2, y2;
                Locate(dir[0], dir[1], dir[2], f1, x1, y1);
                Locate(out[0], out[1], out[2], f2, x2, y2);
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
                for (const auto& [a, b] : {std::pair{Texel(face, x, y), Texel(face, x + 1, y)},
                                           std::pair{Texel(face, y, x), Texel(face, y, x + 1)}}) {
                    inside += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                    ++pairs;
                }
            }
        }
    }
    EXPECT_LT(total / samples, 0.55 * inside / pairs) << "mean difference across face edges";
}

} // namespace
