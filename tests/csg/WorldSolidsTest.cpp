// What a straight line against the world brushes costs: points are looked at to every side only
// where the line runs by two brushes (nowhere else can brushes meet and bury it), every quarter
// unit there, and never more than about 65,536 times a line, however long. A hostile map with a
// brush ten million units away once made each line across its box take millions of looks.
#include "WorldSolids.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Box {
    double x0, y0, z0, x1, y1, z1;
};

struct LineCase {
    const char* name;
    std::vector<Box> brushes;
    Vector3 from, to;
    bool clear;
    std::size_t fewestLooks, mostLooks;
};

TEST(CsgWorldSolids, ALineIsLookedAtOnlyWhereItRunsByTwoBrushes) {
    // Two brushes with a gap of 0.15 units between them (x from 64 to 64.15), and a line down its
    // middle: open, but within a look of both brushes all along.
    const LineCase cases[] = {
        {"two brushes ten million units apart, a line from one to the other",
         {{0, 0, 0, 64, 64, 64}, {10'000'000, 0, 0, 10'000'064, 64, 64}},
         {65, 32, 32},
         {9'999'999, 32, 32},
         true,
         0,
         0},
        {"a line 1024 units along a narrow gap",
         {{0, 0, 0, 64, 64, 1024}, {64.15, 0, 0, 128, 64, 1024}},
         {64.075, 32, 0},
         {64.075, 32, 1024},
         true,
         4096,
         4098},
        {"a line 100,000 units along a narrow gap",
         {{0, 0, 0, 64, 64, 100'000}, {64.15, 0, 0, 128, 64, 100'000}},
         {64.075, 32, 0},
         {64.075, 32, 100'000},
         true,
         60'000,
         65'538},
        {"a line through the face two brushes share",
         {{0, 0, 0, 64, 64, 64}, {64, 0, 0, 128, 64, 64}},
         {64, 32, 0},
         {64, 32, 64},
         false,
         1,
         257},
    };
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = worldStart;
        for (const Box& b : c.brushes) {
            text += BoxBrush(b.x0, b.y0, b.z0, b.x1, b.y1, b.z1);
        }
        const LoadedMap model = LoadMapText(dir.Path(), text + "}\n");
        ASSERT_TRUE(model.ok) << model.out << model.err;
        const std::optional<WorldSolids> world = WorldSolids::OfMap(model.entities);
        ASSERT_TRUE(world);
        EXPECT_EQ(world->Clear(c.from, c.to), c.clear);
        EXPECT_GE(world->LooksTaken(), c.fewestLooks);
        EXPECT_LE(world->LooksTaken(), c.mostLooks);
    }
}

} // namespace
