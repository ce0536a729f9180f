// The union of an entity's brushes on small cases whose answer is known: overlapping, touching,
// identical and isolated cubes, a needless split, texture coordinates carried through cuts, and
// wedges whose slanted faces cut and are cut by a cube.
#include "BrushUnion.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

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

// Area of the polygons facing `normal`, whatever their texture.
double NormalArea(const MapEntity& entity, const Vector3& normal) {
    double area = 0;
    for (const Polygon& polygon : entity.polygons) {
        if (polygon.plane.Normal().Dot(normal) > 0.999999) {
            area += Area(polygon);
        }
    }
    return area;
}

// A wedge: a triangular prism whose slanted face x + z = 384 runs from the top of its west face
// (x = 128, z = 256) down to its bottom edge at x = 384, for y from 0 to 256. The slanted face
// carries the 128 x 64 brick, u along x, v down y shifted by 32 texels.
const std::string wedgeEast = R"({
( 128 0 0 ) ( 128 1 0 ) ( 128 0 1 ) stone [ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 128 0 0 ) ( 128 0 1 ) ( 129 0 0 ) stone [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 128 0 0 ) ( 129 0 0 ) ( 128 1 0 ) stone [ -1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1
( 384 256 0 ) ( 385 256 0 ) ( 384 256 1 ) stone [ -1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 384 0 0 ) ( 128 0 256 ) ( 128 256 256 ) brick [ 1 0 0 0 ] [ 0 -1 0 32 ] 0 1 1
}
)";

// A wedge lying across the cube's front face: the prism x >= 0, z >= 0, x + z <= 256 for y from
// -128 to 128. Its slanted face carries the 32 x 32 metal, u along y shifted by 16 texels, v
// along -x.
const std::string wedgeAcross = R"({
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) stone [ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 0 -128 0 ) ( 0 -128 1 ) ( 1 -128 0 ) stone [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) stone [ -1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1
( 0 128 0 ) ( 1 128 0 ) ( 0 128 1 ) stone [ -1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 256 0 0 ) ( 0 0 256 ) ( 0 256 256 ) metal [ 0 1 0 16 ] [ -1 0 0 0 ] 0 1 1
}
)";

// A cube of 256 map units (2 world units) and a wedge through it. Expected areas were worked out
// on paper in world units (map x, z, y become world x, y, z; 128 map units make 1); the world
// normal of either slanted face is (1, 1, 0) / sqrt 2.
struct WedgeCase {
    const char* label;
    std::string brushes;
    // Area facing -x, +x, -y (map down), +y (map up), -z (map front), +z (map back), the slope.
    double areas[7];
    // A corner the cube cuts into the slanted face, in map units, and its texture coordinates.
    Vector3 mapCorner;
    double u;
    double v;
};

TEST(CsgBrushUnion, WedgeThroughACubeKeepsTheOutsideAreaAndTheSlopesTexture) {
    const double r2 = std::sqrt(2.0);
    const WedgeCase cases[] = {
        // The wedge pokes out of the cube's east face: beyond x = 256 it is a prism with a right
        // triangle of legs 1 as its end. West and up: the cube's 4. The cube's east face loses
        // the 2 x 1 rectangle z < 128 (4 - 2 = 2). Down: the cube's 4 + the wedge's bottom beyond
        // the cube, 1 x 2. Front and back: 4 + the end triangle 0.5. Slope beyond the cube:
        // sqrt 2 long, 2 wide. Total 25 + 2 sqrt 2.
        // Texture: on the whole slanted face u = x / 128 runs from 1 to 3 and is shifted by one
        // whole repeat to 0..2; at the cut x = 256 it is 1. v = (-y + 32) / 64 runs from 0.5 to
        // -3.5, crosses zero and stays; at y = 256 it is -3.5.
        {"wedge out of the east face",
         BoxBrush(0, 0, 0, 256, 256, 256) + wedgeEast,
         {4, 2, 6, 4, 4.5, 4.5, 2 * r2},
         {256, 256, 128},
         1.0,
         -3.5},
        // The wedge's triangle end covers the lower-left half of the cube's front face, which
        // keeps the triangle x + z >= 256 (2). Front also gets the wedge's own end triangle
        // (2). West and down: the cube's 2 x 2 and the wedge's 2 x 1 in front of it (6 each).
        // East, up and back: the cube's 4. The slope in front of the cube: 2 sqrt 2 long, 1
        // wide. Total 28 + 2 sqrt 2.
        // Texture: u = (y + 16) / 32 runs from -3.5 to 4.5; the smallest whole shift toward zero
        // is -3 (from -3.5), giving -0.5..7.5, so at the cut y = 0 it is 3.5. v = -x / 32 runs
        // from 0 to -8 and stays; at x = 256 it is -8.
        {"wedge across the front face",
         BoxBrush(0, 0, 0, 256, 256, 256) + wedgeAcross,
         {6, 4, 6, 4, 4, 4, 2 * r2},
         {256, 0, 0},
         3.5,
         -8.0},
        // The same solids in the other order: the cube now keeps the shared faces, the surface
        // and the slope are the same.
        {"wedge across the front face, wedge first",
         wedgeAcross + BoxBrush(0, 0, 0, 256, 256, 256),
         {6, 4, 6, 4, 4, 4, 2 * r2},
         {256, 0, 0},
         3.5,
         -8.0},
    };
    const Vector3 normals[7] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0},           {0, 1, 0},
                                {0, 0, -1}, {0, 0, 1}, Vector3{1, 1, 0} / r2};
    for (const WedgeCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        LoadedMap loaded = Load(dir, c.brushes);
        ASSERT_EQ(loaded.entities.size(), 1u);
        const MapEntity& world = loaded.entities[0];
        ASSERT_EQ(world.brushes.size(), 2u);
        double total = 0;
        for (int k = 0; k < 7; ++k) {
            EXPECT_NEAR(NormalArea(world, normals[k]), c.areas[k], 1e-9) << "facing " << k;
            total += c.areas[k];
        }
        // Nothing faces any other way.
        EXPECT_NEAR(TotalArea(world), total, 1e-9);
        ExpectNothingInside(world);

        const Vector3 corner = Vector3{c.mapCorner.x, c.mapCorner.z, c.mapCorner.y} / 128;
        int found = 0;
        for (const Polygon& polygon : world.polygons) {
            if (polygon.plane.Normal().Dot(normals[6]) < 0.999999) {
                continue;
            }
            for (const Vertex& v : polygon.vertices) {
                if ((v.position - corner).Length() < 1e-9) {
                    ++found;
                    EXPECT_NEAR(v.u, c.u, 1e-9);
                    EXPECT_NEAR(v.v, c.v, 1e-9);
                }
            }
        }
        EXPECT_EQ(found, 1);
    }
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
