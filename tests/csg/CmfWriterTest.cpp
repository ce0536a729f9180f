// Byte layout of the compiled level: header bytes, counts, archive and texture names, entity
// records with their pairs, and the world conversion of corners.
#include "CmfFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A failed compilation is only recorded here and the read still follows, because the ASSERT macros
// cannot be used in a function that returns a value.
std::string Compile(const ScratchDir& dir, const std::string& map) {
    dir.Write("level.map", map);
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    EXPECT_EQ(run.status, 0) << run.out;
    return dir.Read("level.cmf");
}

// Compares raw bytes without going through CmfFile::Parse, so the layout is pinned down
// independently of the reader the other tests use.
TEST(CsgCmfWriter, HeaderBytesAndWholeFileOfAOneBrushLevel) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    const std::string bytes = Compile(dir, "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n" +
                                               BoxBrush(0, 0, 0, 64, 64, 64) + "}\n");
    // The letters C, M, F and the byte 4, then 128.0f with its lowest byte first, then a count of
    // 1 each for archives, entities and textures.
    const unsigned char header[] = {0x43, 0x4D, 0x46, 0x04, 0x00, 0x00, 0x00, 0x43, 0x01, 0x00,
                                    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    // Must stop the test on a short file: substr(20, ...) below throws when fewer than 20 bytes
    // exist.
    ASSERT_GE(bytes.size(), sizeof header);
    EXPECT_EQ(bytes.substr(0, sizeof header),
              std::string(reinterpret_cast<const char*>(header), sizeof header));
    // Names, the record's class name, its one pair, then six quads of 24 + 4 * 20 bytes.
    const std::string names = std::string("tex.wad\0stone\0worldspawn\0", 25);
    EXPECT_EQ(bytes.substr(20, names.size()), names);
    // The length is given because the text holds zero bytes: 4 for the pair count, 4 for the key,
    // 8 for the value and 4 for the polygon count make 20.
    const std::string pairs = std::string("\x01\0\0\0wad\0tex.wad\0\x06\0\0\0", 20);
    EXPECT_EQ(bytes.substr(20 + names.size(), pairs.size()), pairs);
    // 20 + 25 + 20 + 624 = 689 bytes, which leaves no room for padding or a trailer.
    EXPECT_EQ(bytes.size(), 20 + names.size() + pairs.size() + 6 * (24 + 4 * 20));
}

TEST(CsgCmfWriter, CountsNamesAndEntityRecords) {
    ScratchDir dir;
    dir.Write("a.wad", TinyWad({{"stone", 64, 64}}));
    dir.Write("b.wad", TinyWad({{"metal", 32, 32}, {"brick", 64, 64}}));
    const std::string map =
        "{\n\"classname\" \"worldspawn\"\n\"mapversion\" \"220\"\n\"wad\" \"a.wad;b.wad\"\n"
        "\"message\" \"hello\"\n" +
        BoxBrush(0, 0, 0, 64, 64, 64, "Stone") + BoxBrush(0, 0, 128, 64, 64, 192, "metal") +
        BoxBrush(0, 0, 256, 64, 64, 320, "STONE") + BoxBrush(0, 0, 384, 64, 64, 448, "brick") +
        "}\n{\n\"classname\" \"light\"\n\"origin\" \"64 -32 16\"\n}\n"
        "{\n}\n"
        "{\n\"classname\" \"info_null\"\n}\n";
    CmfFile file = CmfFile::Parse(Compile(dir, map));
    EXPECT_EQ(file.wads, (std::vector<std::string>{"a.wad", "b.wad"}));
    // "STONE" adds no entry: names are matched without regard to case, and the spelling met first
    // is the one written.
    EXPECT_EQ(file.textures, (std::vector<std::string>{"Stone", "metal", "brick"}));
    ASSERT_EQ(file.entities.size(), 4u);

    const CmfEntity& world = file.entities[0];
    EXPECT_EQ(world.className, "worldspawn");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Neither the class name, which has its own field, nor "mapversion" may appear among the
    // pairs.
    EXPECT_EQ(world.pairs, (Pairs{{"wad", "a.wad;b.wad"}, {"message", "hello"}}));
    // The four brushes stand 64 units apart, so no face is covered by another brush and 4 * 6
    // remain.
    ASSERT_EQ(world.polygons.size(), 24u);
    const std::uint32_t brushTexture[] = {0, 1, 0, 2};
    for (std::size_t i = 0; i < world.polygons.size(); ++i) {
        // Polygons come brush by brush, six each: polygon 13 gives 13 / 6 = 2, the "STONE" brush,
        // which shares texture 0 with the first.
        EXPECT_EQ(world.polygons[i].textureIndex, brushTexture[i / 6]) << "polygon " << i;
    }

    EXPECT_EQ(file.entities[1].className, "light");
    EXPECT_EQ(file.entities[1].pairs, (Pairs{{"origin", "64 -32 16"}}));
    // An entity without any pairs still gets a record, with an empty class name, so later entities
    // keep their positions.
    EXPECT_EQ(file.entities[2].className, "");
    EXPECT_TRUE(file.entities[2].pairs.empty());
    EXPECT_EQ(file.entities[3].className, "info_null");
    EXPECT_TRUE(file.entities[3].pairs.empty());
    for (std::size_t e = 1; e < 4; ++e) {
        EXPECT_TRUE(file.entities[e].polygons.empty()) << e;
    }
}

// Map corner (128, 256, 64) divided by 128 is (1, 2, 0.5), and with y and z exchanged (1, 0.5, 2).
// The three sides differ in length so that a wrong exchange of axes shows. The values are exact in
// binary, which allows comparison with ==.
TEST(CsgCmfWriter, CornersAreInWorldUnitsWithMapYAndZExchanged) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    CmfFile file = CmfFile::Parse(Compile(dir, "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n" +
                                                   BoxBrush(0, 0, 0, 128, 256, 64) + "}\n"));
    ASSERT_EQ(file.entities.size(), 1u);
    int found = 0;
    for (const CmfPolygon& polygon : file.entities[0].polygons) {
        for (const auto& v : polygon.vertices) {
            found += v[0] == 1.0f && v[1] == 0.5f && v[2] == 2.0f;
            EXPECT_TRUE(v[0] == 0.0f || v[0] == 1.0f);
            EXPECT_TRUE(v[1] == 0.0f || v[1] == 0.5f);
            EXPECT_TRUE(v[2] == 0.0f || v[2] == 2.0f);
        }
    }
    EXPECT_EQ(found, 3); // the corner (128, 256, 64) belongs to three faces
}

TEST(CsgCmfWriter, WadNamesCountEveryPieceOfTheValue) {
    // Two names listed twice: each is mapped and written once per mention.
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    CmfFile file =
        CmfFile::Parse(Compile(dir, "{\n\"classname\" \"worldspawn\"\n\"wad\" \"a\\\\tex.wad;b/tex.wad\"\n" +
                                        BoxBrush(0, 0, 0, 64, 64, 64) + "}\n"));
    // Both folder parts are dropped, whichever slash they use, so the single tex.wad in the
    // scratch folder serves both mentions.
    EXPECT_EQ(file.wads, (std::vector<std::string>{"tex.wad", "tex.wad"}));
}

} // namespace
