// The exact pass's tree of the world brushes against the brushes themselves: at points scattered
// through a heap of overlapping boxes and slanted wedges, a leaf is solid exactly where a brush
// holds the point, and a flood from the void reaches exactly the empty leaves that no brush walls
// off from it.
#include "ExactSpace.h"
#include "TestSupport.h"
#include "WorldSolids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace {

// Boxes of 16 to 128 units at random places of a 512-unit cube, every third one a wedge whose top
// slopes down toward +x, so that slanted planes cut the space too.
std::string Heap(unsigned seed, int brushes) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> place(0, 448), size(1, 8);
    std::string text = worldStart;
    for (int i = 0; i < brushes; ++i) {
        const double x = place(random), y = place(random), z = place(random);
        const double sx = 16.0 * size(random), sy = 16.0 * size(random), sz = 16.0 * size(random);
        if (i % 3 != 0) {
            text += BoxBrush(x, y, z, x + sx, y + sy, z + sz);
            continue;
        }
        std::ostringstream wedge;
        const std::string tail = " stone [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n";
        wedge << "{\n"
              << "( " << x << " " << y << " " << z << " ) ( " << x << " " << y + 1 << " " << z << " ) ( " << x
              << " " << y << " " << z + 1 << " )" << tail // -x
              << "( " << x << " " << y << " " << z << " ) ( " << x << " " << y << " " << z + 1 << " ) ( "
              << x + 1 << " " << y << " " << z << " )" << tail // -y
              << "( " << x << " " << y + sy << " " << z << " ) ( " << x + 1 << " " << y + sy << " " << z
              << " ) ( " << x << " " << y + sy << " " << z + 1 << " )" << tail // +y
              << "( " << x << " " << y << " " << z << " ) ( " << x + 1 << " " << y << " " << z << " ) ( " << x
              << " " << y + 1 << " " << z << " )" << tail // -z
              << "( " << x << " " << y << " " << z + sz << " ) ( " << x << " " << y + 1 << " " << z + sz
              << " ) ( " << x + sx << " " << y << " " << z << " )" << tail // slope
              << "}\n";
        text += wedge.str();
    }
    return text + "}\n";
}

TEST(CsgBrushTree, LeavesAreSolidExactlyInsideTheBrushes) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LoadedMap model = LoadMapText(dir.Path(), Heap(seed, 60));
        ASSERT_TRUE(model.ok) << model.out << model.err;
        const std::optional<WorldSolids> world = WorldSolids::OfMap(model.entities);
        ASSERT_TRUE(world);
        ExactSpace space(*world, 1'000'000);
        ASSERT_TRUE(space.Complete());
        space.portals.FloodFromOutside();
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> coordinate(-8.0, 568.0);
        int solid = 0, open = 0, checked = 0;
        for (int k = 0; k < 4000; ++k) {
            const Vector3 p{coordinate(random), coordinate(random), coordinate(random)};
            // Within a hair of a face the answer is the tolerance's; everywhere else it is exact.
            const Vector3 hair{0.05, 0.05, 0.05};
            const bool inside = world->Inside(p);
            bool clear = true;
            for (int corner = 0; corner < 8 && clear; ++corner) {
                const Vector3 q = p + Vector3{corner & 1 ? hair.x : -hair.x, corner & 2 ? hair.y : -hair.y,
                                              corner & 4 ? hair.z : -hair.z};
                clear = world->Inside(q) == inside;
            }
            if (!clear) {
                continue;
            }
            ++checked;
            const BrushTree::NodeId leaf = space.tree.LeafAt(p);
            ASSERT_EQ(space.tree.IsSolid(leaf), inside) << p.x << " " << p.y << " " << p.z;
            (inside ? solid : open) += 1;
            // An empty point with a clear straight line to the void along an axis is reached from it.
            if (!inside) {
                const Vector3 down{p.x, p.y, world->Low().z - 4};
                if (world->Clear(p, down)) {
                    EXPECT_TRUE(space.portals.Reached(leaf)) << p.x << " " << p.y << " " << p.z;
                }
            }
        }
        EXPECT_GT(solid, 100);
        EXPECT_GT(open, 100);
        EXPECT_GT(checked, 3800);
    }
}

} // namespace
