// The union of an entity's brushes on small cases whose answer is known: overlapping, touching,
// identical and isolated cubes, a needless split, and texture coordinates carried through cuts.
#include "BrushUnion.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

const std::string worldStart = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n";

double Area(const Polygon& polygon) {
    Vector3 sum;
    const auto& c = polygon.vertices;
    for (std::size_t k = 0; k < c.size(); ++k) {
        sum = sum + c[k].position.Cross(c[(k + 1) % c.size()].position);
    }
    return sum.Length() / 2;
}

Vector3 Mean(const Polygon& polygon) {
    Vector3 sum;
    for (const Vertex& v : polygon.vertices) {
        sum = sum + v.position;
    }
    return sum / static_cast<double>(polygon.vertices.size());
}

bool StrictlyInside(const Vector3& point, const Brush& brush, double margin) {
    for (const Polygon& face : brush.polygons) {
        if (face.plane.Value(point) > -margin) {
            return false;
        }
    }
    return true;
}

// Points spread over the polygon: its mean and each corner pulled a little toward the mean.
std::vector<Vector3> Samples(const Polygon& polygon) {
    Vector3 mean = Mean(polygon);
    std::vector<Vector3> points{mean};
    for (const Vertex& v : polygon.vertices) {
        points.push_back(v.position + (mean - v.position) * 0.05);
    }
    return points;
}

LoadedMap Load(const ScratchDir& dir, const std::string& brushes) {
    dir.Write("tex.wad", StandardWad());
    LoadedMap loaded = LoadMapText(dir.Path(), worldStart + brushes + "}\n");
    EXPECT_TRUE(loaded.ok) << loaded.out;
    return loaded;
}

void ExpectNothingInside(const MapEntity& entity) {
    for (const Polygon& polygon : entity.polygons) {
        for (const Vector3& point : Samples(polygon)) {
            for (std::size_t b = 0; b < entity.brushes.size(); ++b) {
                EXPECT_FALSE(StrictlyInside(point, entity.brushes[b], 1e-6))
                    << "polygon part inside brush " << b << " at " << point.x << " " << point.y << " "
                    << point.z;
            }
        }
    }
}

// Total area of the polygons with texture `texture` whose normal is `normal`.
double FacingArea(const MapEntity& entity, int texture, const Vector3& normal) {
    double area = 0;
    for (const Polygon& polygon : entity.polygons) {
        if (polygon.textureId == texture && polygon.plane.Normal().Dot(normal) > 0.999999) {
            area += Area(polygon);
        }
    }
    return area;
}

double TotalArea(const MapEntity& entity) {
    double area = 0;
    for (const Polygon& polygon : entity.polygons) {
        area += Area(polygon);
    }
    return area;
}

const Vector3 up{0, 1, 0};
const int stone = 0;
const int metal = 1;

TEST(CsgBrushUnion, CubesOverlappingByHalfKeepTheLaterCubesSharedTop) {
    ScratchDir dir;
    LoadedMap loaded =
        Load(dir, BoxBrush(0, 0, 0, 256, 256, 256) + BoxBrush(128, 0, 0, 384, 256, 256, "metal"));
    const MapEntity& world = loaded.entities[0];
    EXPECT_EQ(world.polygons.size(), 10u);
    ExpectNothingInside(world);
    // The earlier cube keeps only the outer half of its top, x from 0 to 1; the later keeps all.
    EXPECT_NEAR(FacingArea(world, stone, up), 2.0, 1e-9);
    EXPECT_NEAR(FacingArea(world, metal, up), 4.0, 1e-9);
    for (const Polygon& polygon : world.polygons) {
        if (polygon.textureId == stone) {
            for (const Vertex& v : polygon.vertices) {
                EXPECT_LE(v.position.x, 1.0 + 1e-9);
            }
        }
    }
    EXPECT_NEAR(TotalArea(world), 2 * (3 * 2 + 3 * 2 + 2 * 2), 1e-9);
}

TEST(CsgBrushUnion, CubesSideBySideLoseTheirSharedFaces) {
    ScratchDir dir;
    LoadedMap loaded =
        Load(dir, BoxBrush(0, 0, 0, 256, 256, 256) + BoxBrush(256, 0, 0, 512, 256, 256, "metal"));
    const MapEntity& world = loaded.entities[0];
    EXPECT_EQ(world.polygons.size(), 10u);
    for (const Polygon& polygon : world.polygons) {
        bool onSharedPlane =
            std::all_of(polygon.vertices.begin(), polygon.vertices.end(),
                        [](const Vertex& v) { return std::fabs(v.position.x - 2.0) < 1e-9; });
        EXPECT_FALSE(onSharedPlane);
    }
    EXPECT_NEAR(TotalArea(world), 2 * (4 * 2 + 4 * 2 + 2 * 2), 1e-9);
}

TEST(CsgBrushUnion, IdenticalCubesKeepOnlyTheLaterOnesFaces) {
    ScratchDir dir;
    LoadedMap loaded =
        Load(dir, BoxBrush(0, 0, 0, 256, 256, 256) + BoxBrush(0, 0, 0, 256, 256, 256, "metal"));
    const MapEntity& world = loaded.entities[0];
    ASSERT_EQ(world.polygons.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(world.polygons[i].textureId, metal);
        EXPECT_TRUE(world.polygons[i].SameShape(world.brushes[1].polygons[i])) << i;
    }
}

TEST(CsgBrushUnion, IsolatedBrushKeepsItsPolygonsUnchanged) {
    ScratchDir dir;
    LoadedMap loaded =
        Load(dir, BoxBrush(0, 0, 0, 256, 256, 256) + BoxBrush(1024, 0, 0, 1088, 64, 64, "metal") +
                      BoxBrush(128, 128, 128, 384, 384, 384));
    const MapEntity& world = loaded.entities[0];
    const std::vector<Polygon>& isolated = world.brushes[1].polygons;
    std::vector<const Polygon*> metalPolygons;
    for (const Polygon& polygon : world.polygons) {
        if (polygon.textureId == metal) {
            metalPolygons.push_back(&polygon);
        }
    }
    ASSERT_EQ(metalPolygons.size(), isolated.size());
    for (std::size_t i = 0; i < isolated.size(); ++i) {
        EXPECT_TRUE(metalPolygons[i]->SameShape(isolated[i])) << i;
    }
    ExpectNothingInside(world);
}

// A slab with a small cube resting on it. The slab's bottom spans two of the cube's side planes
// but lies wholly in front of its bottom plane: the cuts were needless and the bottom stays one
// quad. The slab's top and the cube's bottom touch with opposite facing and both lose that area.
TEST(CsgBrushUnion, NeedlessSplitsAreUndoneAndTouchingOppositeFacesRemoved) {
    ScratchDir dir;
    LoadedMap loaded =
        Load(dir, BoxBrush(0, 0, 0, 512, 512, 128) + BoxBrush(128, 128, 128, 256, 256, 256, "metal"));
    const MapEntity& world = loaded.entities[0];
    const Vector3 down{0, -1, 0};
    int bottoms = 0;
    for (const Polygon& polygon : world.polygons) {
        if (polygon.textureId == stone && polygon.plane.Normal().Dot(down) > 0.999999) {
            ++bottoms;
            EXPECT_TRUE(polygon.SameShape(world.brushes[0].polygons[2]));
        }
    }
    EXPECT_EQ(bottoms, 1);
    EXPECT_NEAR(FacingArea(world, stone, up), 16.0 - 1.0, 1e-9);
    EXPECT_EQ(FacingArea(world, metal, down), 0.0);
    EXPECT_NEAR(FacingArea(world, metal, up), 1.0, 1e-9);
    ExpectNothingInside(world);
}

// Corners made by a cut carry u and v interpolated along the edge, which for a flat texture
// projection is exactly the projection at the new corner.
TEST(CsgBrushUnion, CutCornersCarryTheTextureProjection) {
    ScratchDir dir;
    LoadedMap loaded =
        Load(dir, BoxBrush(0, 0, 0, 256, 256, 256) + BoxBrush(100, 30, 60, 300, 200, 300, "metal"));
    const MapEntity& world = loaded.entities[0];
    ExpectNothingInside(world);
    int cutCorners = 0;
    for (const Polygon& polygon : world.polygons) {
        if (polygon.textureId != stone || polygon.plane.Normal().Dot(up) < 0.999999) {
            continue;
        }
        // Top face of the stone cube: u = map x / 64, v = -map y / 64, shifted by whole repeats.
        const Vertex& first = polygon.vertices.front();
        for (const Vertex& v : polygon.vertices) {
            const double du = (v.position.x - first.position.x) * 128 / 64;
            const double dv = -(v.position.z - first.position.z) * 128 / 64;
            EXPECT_NEAR(v.u - first.u, du, 1e-9);
            EXPECT_NEAR(v.v - first.v, dv, 1e-9);
            cutCorners +=
                std::fabs(v.position.x * 128 - 100) < 1e-6 || std::fabs(v.position.z * 128 - 30) < 1e-6;
        }
    }
    EXPECT_GT(cutCorners, 0);
}

// The union visits only brushes found through a coarse grid; the result must be what testing
// every pair in map order gives, including for brushes far larger than the grid's cells.
TEST(CsgBrushUnion, GridPairSearchMatchesTestingEveryPair) {
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> place(0, 40);
    std::uniform_int_distribution<int> size(1, 12);
    std::string brushes;
    for (int i = 0; i < 300; ++i) {
        const int x = place(random) * 16;
        const int y = place(random) * 16;
        const int z = place(random) * 16;
        // Every fiftieth brush spans a large part of the level, too many grid cells to be filed.
        const int sx = i % 50 == 0 ? 1600 : size(random) * 16;
        const int sy = i % 50 == 0 ? 1600 : size(random) * 16;
        const int sz = i % 50 == 0 ? 1600 : size(random) * 16;
        brushes += BoxBrush(x, y, z, x + sx, y + sy, z + sz, i % 2 ? "stone" : "metal");
    }
    ScratchDir dir;
    LoadedMap loaded = Load(dir, brushes);
    const std::vector<Brush>& solids = loaded.entities[0].brushes;
    ASSERT_EQ(solids.size(), 300u);

    const auto overlapping = BrushUnion::OverlappingBrushes(solids);
    std::ostringstream out;
    BrushUnion brushUnion(out);
    std::vector<Polygon> expected;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        std::vector<std::size_t> everyPair;
        Brush copy = solids[i];
        for (std::size_t j = 0; j < solids.size(); ++j) {
            if (j != i && BrushUnion::BoundsOverlap(copy, solids[j])) {
                everyPair.push_back(j);
                brushUnion.ClipToBrush(copy, solids[j], j > i);
            }
        }
        EXPECT_EQ(overlapping[i], everyPair) << "brush " << i;
        pairs += everyPair.size();
        expected.insert(expected.end(), copy.polygons.begin(), copy.polygons.end());
    }
    EXPECT_GT(pairs, 600u);
    std::vector<Polygon> united = brushUnion.UnionBrushes(solids);
    ASSERT_EQ(united.size(), expected.size());
    for (std::size_t p = 0; p < united.size(); ++p) {
        ASSERT_TRUE(united[p].SameShape(expected[p])) << "polygon " << p;
    }
}

} // namespace
