// The light file: what is written reads back field for field, and every way a damaged or
// hostile file could point the game outside its atlas is refused with the reason.
#include "levelfile/LitFile.h"
#include "levelfile/FormatError.h"
#include "levelfile/HalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using levelfile::LitFace;
using levelfile::LitFile;

// A small valid file that the tests write, compare and damage. The two rectangles fill the 4 x 2
// atlas side by side, columns 0 to 2 and column 3, so moving or growing one by a single luxel
// takes it over an edge. The samples run from 0 to 23/8 in steps of 1/8, which a half holds
// exactly, so they can be compared without a tolerance.
LitFile TwoFaces() {
    LitFile lit;
    for (std::size_t i = 0; i < lit.cmfDigest.size(); ++i) {
        lit.cmfDigest[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    lit.atlasWidth = 4;
    lit.atlasHeight = 2;
    lit.luxelSize = 0.25f;
    lit.faces.push_back({0, 0, 3, 2, {4, 0, 0}, 0.5f, {0, 0, 4}, -1.5f});
    lit.faces.push_back({3, 0, 1, 2, {0, 4, 0}, 2.0f, {4, 0, 0}, 0.25f});
    for (std::uint32_t i = 0; i < 4 * 2 * 3; ++i) {
        lit.atlas.push_back(levelfile::FloatToHalf(static_cast<float>(i) / 8.0f));
    }
    return lit;
}

// Overwrites four bytes in place, lowest first: 16384 (0x4000) becomes 00 40 00 00. The vector is
// not grown, so `at + 3` must lie inside it.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Copies the float's bits, so not-a-number and infinity reach the file as they are.
void PutF32(std::vector<std::uint8_t>& bytes, std::size_t at, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bytes, at, bits);
}

// Byte offset of face record i. The damages below add the field's place in the record: 0 for x, 8
// for the width, 12 for the height, 20 for a part of an axis and 44 for an offset.
constexpr std::size_t FaceAt(std::size_t i) {
    return levelfile::LitHeaderSize + i * levelfile::LitFaceSize;
}

TEST(LitFile, WrittenFileReadsBackFieldForField) {
    const LitFile lit = TwoFaces();
    const std::vector<std::uint8_t> bytes = levelfile::WriteLit(lit);
    // The atlas takes 4 x 2 luxels of 3 samples at 2 bytes each, 48 bytes.
    ASSERT_EQ(bytes.size(), levelfile::LitHeaderSize + 2 * levelfile::LitFaceSize + 4 * 2 * 3 * 2);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VLIT");

    const LitFile back = levelfile::ReadLit(bytes, 2);
    EXPECT_EQ(back.cmfDigest, lit.cmfDigest);
    EXPECT_EQ(back.atlasWidth, 4u);
    EXPECT_EQ(back.atlasHeight, 2u);
    EXPECT_EQ(back.luxelSize, 0.25f);
    ASSERT_EQ(back.faces.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const LitFace& a = lit.faces[i];
        const LitFace& b = back.faces[i];
        EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(b.x, b.y, b.width, b.height)) << i;
        EXPECT_EQ(a.sAxis, b.sAxis) << i;
        EXPECT_EQ(a.tAxis, b.tAxis) << i;
        EXPECT_EQ(a.sOffset, b.sOffset) << i;
        EXPECT_EQ(a.tOffset, b.tOffset) << i;
    }
    EXPECT_EQ(back.atlas, lit.atlas);
    // Luxel (3, 1) is the last of the second row: samples 21, 22 and 23.
    const auto last = back.Luxel(3, 1);
    EXPECT_EQ(last[0], 21.0f / 8.0f);
    EXPECT_EQ(last[2], 23.0f / 8.0f);
}

// One way to spoil a good file: `apply` edits its bytes in place, and `messagePart` must occur in
// the error's text. `name` becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* messagePart;
};

class LitDamage : public testing::TestWithParam<Damage> {};

// Each case damages freshly written bytes, so its one change is the only cause of the refusal.
// Matching the message shows that the intended check refused it, not another one.
TEST_P(LitDamage, IsRefusedWithTheReason) {
    std::vector<std::uint8_t> bytes = levelfile::WriteLit(TwoFaces());
    GetParam().apply(bytes);
    try {
        levelfile::ReadLit(bytes, 2);
        ADD_FAILURE() << "a damaged light file was accepted";
    } catch (const levelfile::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos) << e.what();
    }
}

// In the header the version is at byte 4, the atlas width at 40, its height at 44 and the face
// count at 48. The count is tried at 3 and at 1 because ReadLit is told to expect 2. A width of
// 16384 passes the limit on a side but calls for 16384 x 2 x 3 x 2 = 196608 bytes where 48 are
// held. In the wrapping case x is 0xffffffff and the width 1: their 32-bit sum is 0, which a plain
// comparison with the atlas width would let through.
INSTANTIATE_TEST_SUITE_P(
    Refused, LitDamage,
    testing::Values(
        Damage{"WrongMagic", [](auto& b) { b[0] = 'X'; }, "VLIT"},
        Damage{"LaterVersion", [](auto& b) { PutU32(b, 4, 2); }, "version 2"},
        Damage{"Empty", [](auto& b) { b.clear(); }, "ends early"},
        Damage{"CutInTheHeader", [](auto& b) { b.resize(30); }, "ends early"},
        Damage{"CutInTheFaces", [](auto& b) { b.resize(FaceAt(1) + 10); }, "face"},
        Damage{"CutInTheAtlas", [](auto& b) { b.pop_back(); }, "atlas"},
        Damage{"BytesAfterTheAtlas", [](auto& b) { b.push_back(0); }, "atlas"},
        Damage{"ZeroWidth", [](auto& b) { PutU32(b, 40, 0); }, "each side must be 1"},
        Damage{"HugeAtlas", [](auto& b) { PutU32(b, 44, 1u << 20); }, "each side must be 1"},
        // An atlas the file does not hold: refused by its size before anything is made for it.
        Damage{"AtlasLargerThanTheBytes", [](auto& b) { PutU32(b, 40, 16384); }, "needs"},
        Damage{"MoreFacesThanTheLevel", [](auto& b) { PutU32(b, 48, 3); }, "world polygons"},
        Damage{"FewerFacesThanTheLevel", [](auto& b) { PutU32(b, 48, 1); }, "world polygons"},
        Damage{"RectanglePastTheRightEdge", [](auto& b) { PutU32(b, FaceAt(1) + 0, 4); }, "leaves the atlas"},
        Damage{"RectanglePastTheBottom", [](auto& b) { PutU32(b, FaceAt(0) + 12, 3); }, "leaves the atlas"},
        Damage{"RectangleThatWrapsAround", [](auto& b) { PutU32(b, FaceAt(1) + 0, 0xffffffffu); },
               "leaves the atlas"},
        Damage{"EmptyRectangle", [](auto& b) { PutU32(b, FaceAt(0) + 8, 0); }, "empty"},
        Damage{"AxisNotANumber", [](auto& b) { PutF32(b, FaceAt(1) + 20, std::nanf("")); }, "finite"},
        Damage{"OffsetInfinite", [](auto& b) { PutF32(b, FaceAt(0) + 44, INFINITY); }, "finite"}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

} // namespace
