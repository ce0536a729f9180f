// wadgen: miptex lumps with four mip levels and a palette that editors can show, built from
// images by the library and from PNG files by the program.
#include "TestSupport.h"
#include "TextureTable.h"
#include "WadArchive.h"
#include "WadWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <stb_image_write.h>
#include <stdexcept>
#include <sys/wait.h>

namespace {

// The top byte is cast before the shift, because as an int a value of 0x80 or more would be
// shifted into the sign bit. The caller must make sure that four bytes are there.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

struct Lump {
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t offsets[4] = {};
    std::vector<std::array<std::uint8_t, 3>> palette;
};

// Reads a lump the way an editor does: header, mip offsets, then the palette after the last mip.
Lump ParseLump(const std::vector<std::uint8_t>& bytes) {
    Lump lump;
    // Reads up to the first NUL, so the name has to end within its 16-byte field; this is why the
    // writer must refuse names of 16 characters.
    lump.name = std::string(reinterpret_cast<const char*>(bytes.data()));
    lump.width = U32(bytes, 16);
    lump.height = U32(bytes, 20);
    for (int i = 0; i < 4; ++i) {
        lump.offsets[i] = U32(bytes, 24 + 4 * static_cast<std::size_t>(i));
    }
    // The last mip is an eighth of the size in each direction. For 32 x 16 it starts at 712 and
    // holds 4 x 2 bytes, so the palette's 16-bit count is at 720.
    std::size_t at = lump.offsets[3] + (lump.width / 8) * (lump.height / 8);
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, 256);
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* c = &bytes[at + 2 + 3 * static_cast<std::size_t>(i)];
        lump.palette.push_back({c[0], c[1], c[2]});
    }
    // The colours take 256 x 3 = 768 bytes. Bytes may follow them, since the lump is padded: for
    // 32 x 16 the palette ends at 1490, which is no multiple of 4.
    EXPECT_LE(at + 2 + 768, bytes.size());
    return lump;
}

// Paints 8 x 8 blocks whose colour number is the sum of the block's column and row, modulo the
// number of colours, which gives diagonal stripes. The colour list must not be empty. A block of 8
// shrinks to exactly one pixel in the smallest mip, so scaling down does not have to mix colours.
RgbaImage Blocks(int width, int height, const std::vector<std::array<std::uint8_t, 4>>& colours) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& c =
                colours[static_cast<std::size_t>((x / 8 + y / 8) % static_cast<int>(colours.size()))];
            image.pixels.insert(image.pixels.end(), c.begin(), c.end());
        }
    }
    return image;
}

TEST(CsgWadgen, FewColoursSurviveExactlyInEveryMipLevel) {
    const std::vector<std::array<std::uint8_t, 4>> colours = {
        {200, 30, 40, 255}, {10, 220, 90, 255}, {0, 0, 0, 255}};
    const RgbaImage image = Blocks(32, 16, colours);
    const std::vector<std::uint8_t> bytes = WadWriter::MiptexLump("crate", image);
    const Lump lump = ParseLump(bytes);
    EXPECT_EQ(lump.name, "crate");
    EXPECT_EQ(lump.width, 32u);
    EXPECT_EQ(lump.height, 16u);
    // The header is 40 bytes: 16 for the name, 8 for the size and 16 for the four offsets. Each
    // level then takes a quarter of the one before: 512, 128 and 32 bytes.
    EXPECT_EQ(lump.offsets[0], 40u);
    EXPECT_EQ(lump.offsets[1], 40u + 512);
    EXPECT_EQ(lump.offsets[2], 40u + 512 + 128);
    EXPECT_EQ(lump.offsets[3], 40u + 512 + 128 + 32);
    EXPECT_EQ(bytes.size() % 4, 0u);
    // 8 x 8 blocks stay whole down to the smallest level, so every level shows the same pattern.
    for (int level = 0; level < 4; ++level) {
        const int w = 32 >> level;
        const int h = 16 >> level;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Pixel x of a level stands for pixel x << level of the image. At level 3, pixel
                // (3, 1) stands for (24, 8), which is block (3, 1), and (3 + 1) % 3 picks colour
                // 1.
                const std::uint8_t index = bytes[lump.offsets[level] + static_cast<std::size_t>(y * w + x)];
                const auto& want =
                    colours[static_cast<std::size_t>(((x << level) / 8 + (y << level) / 8) % 3)];
                // Compared through the palette and not by index, so the writer is free to order
                // its palette as it likes.
                EXPECT_EQ(lump.palette[index], (std::array<std::uint8_t, 3>{want[0], want[1], want[2]}))
                    << "level " << level << " at " << x << "," << y;
            }
        }
    }
}

TEST(CsgWadgen, ManyColoursGetAFullPaletteAndStayClose) {
    // Each of the 4096 pixels has its own colour, sixteen times what a palette holds, so the
    // writer has to choose and approximate.
    RgbaImage image{64, 64, {}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                                 static_cast<std::uint8_t>((x + y) * 2), 255});
        }
    }
    const std::vector<std::uint8_t> bytes = WadWriter::MiptexLump("gradient", image);
    const Lump lump = ParseLump(bytes);
    std::set<std::array<std::uint8_t, 3>> distinct(lump.palette.begin(), lump.palette.end());
    // No entry may be spent on a duplicate while colours are being approximated.
    EXPECT_EQ(distinct.size(), 256u);
    double error = 0;
    for (std::size_t i = 0; i < 64 * 64; ++i) {
        const auto& c = lump.palette[bytes[40 + i]];
        for (int ch = 0; ch < 3; ++ch) {
            error += std::abs(c[static_cast<std::size_t>(ch)] -
                              image.pixels[i * 4 + static_cast<std::size_t>(ch)]);
        }
    }
    // The average difference per channel over the first mip, on a scale of 0 to 255. Single pixels
    // may be further off.
    EXPECT_LT(error / (64 * 64 * 3), 6.0);
}

TEST(CsgWadgen, TransparentTexturesKeyOutPaletteEntry255) {
    // The leading brace in the name marks the texture as one with see-through parts, and the
    // second colour has alpha 0.
    const RgbaImage image = Blocks(16, 16, {{90, 60, 30, 255}, {0, 0, 0, 0}});
    const std::vector<std::uint8_t> bytes = WadWriter::MiptexLump("{fence", image);
    const Lump lump = ParseLump(bytes);
    EXPECT_EQ(lump.palette[255], (std::array<std::uint8_t, 3>{0, 0, 255}));
    for (std::size_t i = 0; i < 256; ++i) {
        const bool clear = image.pixels[i * 4 + 3] == 0;
        // Tested in both directions: clear pixels must use entry 255, and opaque ones must not, or
        // they would vanish when drawn. The image has 16 x 16 = 256 pixels, so the loop covers the
        // whole first mip.
        EXPECT_EQ(bytes[40 + i] == 255, clear) << i;
        if (!clear) {
            EXPECT_EQ(lump.palette[bytes[40 + i]], (std::array<std::uint8_t, 3>{90, 60, 30}));
        }
    }
}

TEST(CsgWadgen, RefusesNamesAndSizesEditorsCannotUse) {
    // A name of 16 characters would leave no room for the NUL in its field. The sizes break the
    // multiple-of-16 rule once in width and once in height, and 0 is listed because it is a
    // multiple of 16 and needs a refusal of its own.
    struct Case {
        std::string name;
        int width;
        int height;
    } cases[] = {
        {"", 16, 16}, {"sixteen_letters_", 16, 16}, {"odd", 24, 16}, {"odd", 16, 8}, {"none", 0, 16}};
    for (const Case& c : cases) {
        // The pixel buffer fits the stated size, so a refusal is due to the name or the size and
        // not to a mismatch between size and data.
        RgbaImage image{
            c.width, c.height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, c.width * c.height * 4)), 255)};
        EXPECT_THROW(WadWriter::MiptexLump(c.name, image), std::invalid_argument) << c.name << " " << c.width;
    }
}

TEST(CsgWadgen, ProgramPacksPngFilesIntoAnArchiveTheCompilerReads) {
    ScratchDir dir;
    const RgbaImage wall = Blocks(64, 32, {{120, 120, 120, 255}, {60, 50, 40, 255}});
    // A width of 20 is no multiple of 16, so the program must refuse this image.
    const RgbaImage odd = Blocks(20, 16, {{1, 2, 3, 255}});
    // stbi_write_png returns 0 on failure. The last argument is the row length in bytes, four per
    // pixel.
    ASSERT_NE(stbi_write_png((dir.Path() / "wall.png").c_str(), 64, 32, 4, wall.pixels.data(), 64 * 4), 0);
    ASSERT_NE(stbi_write_png((dir.Path() / "odd.png").c_str(), 20, 16, 4, odd.pixels.data(), 20 * 4), 0);
    // The program is started through the shell inside the scratch folder, so the archive, the
    // images and err.txt can be named without a path. The quotes keep paths with spaces together.
    const std::string base = "cd '" + dir.Path().string() + "' && '" WADGEN_EXECUTABLE "' ";
    int status = std::system((base + "walls.wad wall.png 2>err.txt").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.Read("err.txt");
    status = std::system((base + "bad.wad odd.png 2>err.txt").c_str());
    // WIFEXITED comes first because the exit status has a meaning only if the program ended by
    // itself; a crash must not pass for a refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(dir.Read("err.txt").find("multiples of 16"), std::string::npos);

    WadArchive archive(dir.Path() / "walls.wad");
    TextureTable table;
    // The texture takes its name from the image file without the extension.
    const TextureInfo* info = archive.FindTexture(table, "WALL");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 64u);
    EXPECT_EQ(info->height, 32u);

    // Written by hand instead of through CompileLevel, so that the archive just packed is the only
    // one in the folder and the texture can come from nowhere else.
    dir.Write("level.map", "{\n\"classname\" \"worldspawn\"\n\"wad\" \"walls.wad\"\n" +
                               BoxBrush(0, 0, 0, 64, 64, 64, "wall") + "}\n");
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    EXPECT_EQ(run.status, 0) << run.out;
}

} // namespace
