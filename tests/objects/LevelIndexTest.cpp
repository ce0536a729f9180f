// The level's spatial index against the walk over every polygon: the ray queries, the player's
// contact pass and the bombs' steps must give the same answers to the bit through both, on the
// shipped levels and on generated halls, for thousands of seeded random rays, boxes and bodies.
#include "BoxCorners.h"
#include "DataMod/Level.h"
#include "HallLevel.h"

#include "objects/Collision.h"
#include "objects/GameObject.h"
#include "objects/LevelIndex.h"
#include "objects/PhysicsWorld.h"
#include "objects/World.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using objects::LevelIndex;
using objects::LevelPolygon;
using objects::LevelView;
using platform::Vec3;

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::string Show(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A box of the given half sizes about the position.
class Block : public objects::GameObject {
  public:
    Block(Vec3 at, Vec3 h) : GameObject(0) {
        position = at;
        auto& box = body.box;
        box.min = {-h.x, -h.y, -h.z};
        box.max = h;
        box.corners = testing_support::BoxCorners(h);
        box.axes = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
        box.halfExtents = h;
        health = 100;
    }
    void Update(objects::PlayFrame&) override {}
};

// The hall with its polygons dealt out in runs of 1 to 40 sharing a normal, the same normal
// coming back in later runs, and polygons no box can be given for mixed in: a polygon with a
// zero normal, one with only two corners, and a sliver whose corners lie almost on a line.
std::vector<LevelPolygon> HallInRuns() {
    std::vector<LevelPolygon> hall = testing_support::HallLevel();
    std::vector<std::vector<LevelPolygon>> byNormal;
    for (LevelPolygon& p : hall) {
        auto it = std::find_if(byNormal.begin(), byNormal.end(), [&](const auto& group) {
            return group.front().plane[0] == p.plane[0] && group.front().plane[1] == p.plane[1] &&
                   group.front().plane[2] == p.plane[2];
        });
        if (it == byNormal.end()) {
            byNormal.emplace_back();
            it = byNormal.end() - 1;
        }
        it->push_back(std::move(p));
    }
    LevelPolygon zeroNormal = testing_support::Quad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0});
    LevelPolygon twoCorners = zeroNormal;
    twoCorners.plane = {0, 1, 0, 0};
    twoCorners.vertices.resize(2);
    LevelPolygon sliver =
        testing_support::Quad({-3, 0, 2}, {-1, 0, 2.0001f}, {2, 0, 2.0002f}, {-3, 0, 2.0001f}, {0, 1, 0});
    std::mt19937 random(7);
    std::vector<LevelPolygon> out;
    while (out.size() < hall.size()) {
        auto& group = byNormal[random() % byNormal.size()];
        for (std::size_t n = 1 + random() % 40; n > 0 && !group.empty(); --n) {
            out.push_back(std::move(group.back()));
            group.pop_back();
        }
        switch (random() % 60) {
        case 0:
            out.push_back(zeroNormal);
            break;
        case 1:
            out.push_back(twoCorners);
            break;
        case 2:
            out.push_back(sliver);
            break;
        default:
            break;
        }
    }
    return out;
}

// A level to compare on: its polygons, and views of them with and without the index.
class Geometry {
  public:
    virtual ~Geometry() = default;
    virtual LevelView Indexed() const = 0;
    LevelView Walked() const { return LevelView(Indexed().Polygons()); }
    const LevelIndex& Index() const { return *Indexed().Index(); }
};

class Generated : public Geometry {
  public:
    explicit Generated(std::vector<LevelPolygon> p) : polygons(std::move(p)), index(polygons) {}
    LevelView Indexed() const override { return {polygons, &index}; }

  private:
    std::vector<LevelPolygon> polygons;
    LevelIndex index;
};

// A shipped level loaded into a World of its own; the view is the one the play frame passes
// to the queries.
class Shipped : public Geometry {
  public:
    explicit Shipped(const std::string& path) : device(platform::BackBufferDesc{64, 64}) {
        level = std::make_unique<datamod::Level>(path, &device, datamod::TextureLoader{});
        view = level->WorldPolygons();
    }
    LevelView Indexed() const override { return view; }

  private:
    platform::NullDevice device;                   // outlives the level's vertex buffers
    platform::ScopedCurrent<objects::World> world; // where its entities' objects go
    std::unique_ptr<datamod::Level> level;
    LevelView view;
};

struct Bounds {
    Vec3 lo, hi;
};
Bounds Extent(LevelView level) {
    const auto& first = level[0].vertices[0];
    Bounds b{{first.x, first.y, first.z}, {first.x, first.y, first.z}};
    for (const LevelPolygon& p : level) {
        for (const auto& v : p.vertices) {
            b.lo = {std::min(b.lo.x, v.x), std::min(b.lo.y, v.y), std::min(b.lo.z, v.z)};
            b.hi = {std::max(b.hi.x, v.x), std::max(b.hi.y, v.y), std::max(b.hi.z, v.z)};
        }
    }
    return b;
}

// Seeded random points and directions about a level.
class Sampler {
  public:
    Sampler(LevelView level, unsigned seed) : level(level), bounds(Extent(level)), random(seed) {}

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    std::size_t Below(std::size_t n) { return random() % n; }

    // Inside the level's bounds widened by a tenth on every side.
    Vec3 InBounds() {
        const Vec3 size = bounds.hi - bounds.lo;
        return {Uniform(bounds.lo.x - size.x / 10, bounds.hi.x + size.x / 10),
                Uniform(bounds.lo.y - size.y / 10, bounds.hi.y + size.y / 10),
                Uniform(bounds.lo.z - size.z / 10, bounds.hi.z + size.z / 10)};
    }
    Vec3 UnitDirection() {
        std::normal_distribution<float> normal;
        return platform::Normalize({normal(random), normal(random), normal(random)});
    }
    const LevelPolygon& AnyPolygon() {
        for (;;) {
            const LevelPolygon& p = level[Below(level.size())];
            if (p.vertices.size() >= 3) {
                return p;
            }
        }
    }
    Vec3 Corner(const LevelPolygon& p, std::size_t i) {
        const auto& v = p.vertices[i % p.vertices.size()];
        return {v.x, v.y, v.z};
    }
    // A corner, a point on an edge or a point inside one of the polygon's fan triangles.
    Vec3 OnPolygon(const LevelPolygon& p) {
        const std::size_t j = 2 + Below(p.vertices.size() - 2);
        const Vec3 a = Corner(p, 0), b = Corner(p, j - 1), c = Corner(p, j);
        switch (Below(4)) {
        case 0:
            return Corner(p, Below(p.vertices.size()));
        case 1:
            return b + Uniform(0, 1) * (c - b);
        case 2:
            return a + Uniform(0, 1) * (c - a);
        default: {
            float u = Uniform(0, 1), v = Uniform(0, 1);
            if (u + v > 1) {
                u = 1 - u, v = 1 - v;
            }
            return a + u * (b - a) + v * (c - a);
        }
        }
    }
    Vec3 Normal(const LevelPolygon& p) { return platform::Normalize({p.plane[0], p.plane[1], p.plane[2]}); }

    // Rays of every kind that has tripped a spatial index: anywhere in any direction, aimed at
    // corners and edges (where neighbours tie), along the axes and the diagonals from points on
    // half-unit steps (along node borders and polygon edges), starting on a polygon, grazing a
    // plane, with tiny and huge direction lengths, from far outside.
    struct Ray {
        Vec3 origin, direction;
    };
    Ray AnyRay() {
        const float length = std::exp(Uniform(std::log(0.01f), std::log(100.0f)));
        switch (Below(8)) {
        case 0:
            return {InBounds(), length * UnitDirection()};
        case 1: {
            const Vec3 from = InBounds();
            return {from, (OnPolygon(AnyPolygon()) - from) * Uniform(0.1f, 3)};
        }
        case 2: {
            const Vec3 from = InBounds();
            const Vec3 snapped{std::round(from.x * 2) / 2, std::round(from.y * 2) / 2,
                               std::round(from.z * 2) / 2};
            static const Vec3 axes[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}, {0, 0, 1},
                                        {0, 0, -1}, {1, -1, 0}, {0, -1, 1}, {1, 1, 1},  {-1, -1, 0}};
            return {snapped, length * axes[Below(std::size(axes))]};
        }
        case 3: {
            const LevelPolygon& p = AnyPolygon();
            return {OnPolygon(p), length * UnitDirection()};
        }
        case 4: {
            // Nearly along the plane: n.d about the beam's 0.001 threshold.
            const LevelPolygon& p = AnyPolygon();
            const Vec3 n = Normal(p);
            const Vec3 along = platform::Normalize(platform::Cross(n, UnitDirection()));
            const float lift = Uniform(-0.002f, 0.002f);
            return {OnPolygon(p) + Uniform(-0.5f, 0.5f) * n + Uniform(-3, 3) * along, along + lift * n};
        }
        case 5: {
            const Vec3 to = OnPolygon(AnyPolygon());
            Vec3 d = to - InBounds();
            (&d.x)[Below(3)] = 0; // a zero component
            return {to - d, d * (Below(2) ? 1e-6f : 1e6f)};
        }
        case 6: {
            const Vec3 to = OnPolygon(AnyPolygon());
            const Vec3 from = to - 1000.0f * UnitDirection();
            return {from, to - from};
        }
        default: {
            const Vec3 from = InBounds();
            return {from, OnPolygon(AnyPolygon()) - from};
        }
        }
    }

  private:
    LevelView level;
    Bounds bounds;
    std::mt19937 random;
};

// A contact's normal is held while the polygons after it share it, however far from the box
// they are; any other polygon, far or near, lets it go. Levels are spelt one letter a polygon:
// F the floor under the box, f a floor far away, w a wall far away. Each floor counted adds 98
// (the weight of mass 10) to the force.
struct RunCase {
    const char* level;
    int floorsCounted;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.level;
}

class ContactRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ContactRun, IsHeldThroughFarPolygonsOfTheSameNormal) {
    std::vector<LevelPolygon> polygons;
    std::vector<std::uint32_t> far;
    for (const char* c = GetParam().level; *c; ++c) {
        if (*c == 'F') {
            polygons.push_back(
                testing_support::Quad({-5, 0, -7}, {-5, 0, 5}, {6, 0, 5}, {6, 0, -7}, {0, 1, 0}));
        } else {
            far.push_back(static_cast<std::uint32_t>(polygons.size()));
            polygons.push_back(
                *c == 'f'
                    ? testing_support::Quad({50, 0, 0}, {50, 0, 1}, {51, 0, 1}, {51, 0, 0}, {0, 1, 0})
                    : testing_support::Quad({60, 0, 0}, {60, 1, 0}, {60, 1, 1}, {60, 0, 1}, {-1, 0, 0}));
        }
    }
    const LevelIndex index(polygons);
    const Vec3 at{0.3f, 0.55f, 0.2f}, half{0.5f, 0.5f, 0.5f};
    std::vector<std::uint32_t> near;
    index.Near(at - half - Vec3{1, 1, 1}, at + half + Vec3{1, 1, 1}, near);
    for (std::uint32_t i : far) {
        ASSERT_FALSE(std::binary_search(near.begin(), near.end(), i)) << "polygon " << i << " is not far";
    }
    for (const LevelView& view : {LevelView(polygons), LevelView(polygons, &index)}) {
        Block box(at, half); // its bottom 0.05 above the floor, inside the skin
        objects::LevelContactPass(view, box);
        EXPECT_FLOAT_EQ(box.body.force.y, 98.0f * GetParam().floorsCounted)
            << GetParam().level << (view.Index() ? " through the index" : " walked");
    }
}

INSTANTIATE_TEST_SUITE_P(LevelIndex, ContactRun,
                         ::testing::Values(RunCase{"FfF", 1}, RunCase{"FwF", 2}, RunCase{"FFwF", 2},
                                           RunCase{"fFffF", 1}, RunCase{"FfwfF", 2}),
                         [](const auto& info) { return std::string(info.param.level); });

class LevelIndexTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        const std::string& name = GetParam();
        if (name == "hall") {
            geometry = std::make_unique<Generated>(testing_support::HallLevel());
        } else if (name == "hall_in_runs") {
            geometry = std::make_unique<Generated>(HallInRuns());
        } else {
            const std::filesystem::path path =
                std::filesystem::path(VELTRANE_BUILT_GAME_DIR) / "levels" / (name + ".cmf");
            if (!std::filesystem::exists(path)) {
                GTEST_SKIP() << path << " is built with the levels; build them first";
            }
            geometry = std::make_unique<Shipped>(path.string());
        }
        ASSERT_NE(geometry->Indexed().Index(), nullptr);
        ASSERT_GT(geometry->Indexed().size(), 6u);
    }
    // The walk over every polygon sets the pace: a third as many cases on the big halls.
    int Cases(int n) const { return geometry->Indexed().size() > 500 ? n / 3 : n; }
    std::unique_ptr<Geometry> geometry;
};

TEST_P(LevelIndexTest, NamesLittleMoreThanThePolygonsABoxMeets) {
    const LevelView level = geometry->Indexed();
    const LevelIndex& index = geometry->Index();
    EXPECT_EQ(index.PolygonCount(), level.size());
    // Otherwise every query would visit nearly everything and the comparisons below prove little.
    EXPECT_LE(index.UnboxedCount(), level.size() / 10);
    Sampler sample(level, 11);
    std::size_t named = 0, meeting = 0;
    std::vector<std::uint32_t> near;
    for (int i = 0; i < 200; ++i) {
        const Vec3 at = sample.OnPolygon(sample.AnyPolygon());
        const Vec3 lo = at - Vec3{0.5f, 0.5f, 0.5f}, hi = at + Vec3{0.5f, 0.5f, 0.5f};
        index.Near(lo, hi, near);
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
        named += near.size();
        for (std::uint32_t k = 0; k < level.size(); ++k) {
            const Bounds b = Extent(LevelView(level.Polygons().subspan(k, 1)));
            const bool meets = b.lo.x <= hi.x && b.hi.x >= lo.x && b.lo.y <= hi.y && b.hi.y >= lo.y &&
                               b.lo.z <= hi.z && b.hi.z >= lo.z;
            meeting += meets;
            if (meets && level[k].vertices.size() >= 3) {
                ASSERT_TRUE(std::binary_search(near.begin(), near.end(), k))
                    << "polygon " << k << " meets the box";
            }
        }
    }
    EXPECT_LE(named, meeting * 3 / 2 + 200 * index.UnboxedCount());
}

TEST_P(LevelIndexTest, RaysMeetTheSamePolygonAsTheWalk) {
    const LevelView indexed = geometry->Indexed(), walked = geometry->Walked();
    Sampler sample(indexed, 1);
    int beamHits = 0, normalHits = 0;
    const int rays = Cases(3000);
    for (int i = 0; i < rays; ++i) {
        const auto [origin, direction] = sample.AnyRay();
        const Vec3 endWalked = objects::BeamEndPoint(walked, direction, origin);
        const Vec3 endIndexed = objects::BeamEndPoint(indexed, direction, origin);
        ASSERT_TRUE(SameBits(endWalked, endIndexed))
            << "beam " << i << " from " << Show(origin) << " along " << Show(direction) << ": walk "
            << Show(endWalked) << ", index " << Show(endIndexed);
        beamHits += !SameBits(endWalked, origin + 1000000.0f * direction);
        const objects::BeamTrace traceWalked = objects::TraceBeam(walked, direction, origin);
        const objects::BeamTrace traceIndexed = objects::TraceBeam(indexed, direction, origin);
        ASSERT_EQ(traceWalked.hit, traceIndexed.hit) << "beam " << i;
        ASSERT_TRUE(SameBits(traceWalked.facing, traceIndexed.facing)) << "beam " << i;
        ASSERT_TRUE(SameBits(traceWalked.end, endWalked)) << "beam " << i;

        const Vec3 normalWalked = objects::RayLevelNormal(walked, origin, direction);
        const Vec3 normalIndexed = objects::RayLevelNormal(indexed, origin, direction);
        ASSERT_TRUE(SameBits(normalWalked, normalIndexed))
            << "normal ray " << i << " from " << Show(origin) << " along " << Show(direction) << ": walk "
            << Show(normalWalked) << ", index " << Show(normalIndexed);
        normalHits += !SameBits(normalWalked, Vec3{});
    }
    // Most rays end on a polygon, so the comparisons above are about hits, not misses.
    EXPECT_GT(beamHits, rays / 2);
    EXPECT_GT(normalHits, rays / 5);
}

TEST_P(LevelIndexTest, ContactPassesMatchTheWalk) {
    const LevelView indexed = geometry->Indexed(), walked = geometry->Walked();
    Sampler sample(indexed, 2);
    int touched = 0, pushed = 0, hurt = 0;
    const int passes = Cases(1500);
    for (int i = 0; i < passes; ++i) {
        const LevelPolygon& p = sample.AnyPolygon();
        const Vec3 n = sample.Normal(p);
        const Vec3 half{sample.Uniform(0.05f, 1), sample.Uniform(0.05f, 1.5f), sample.Uniform(0.05f, 1)};
        // Standing on, sunk into or hovering over a polygon, or anywhere.
        const Vec3 at = sample.Below(5) == 0 ? sample.InBounds()
                                             : sample.OnPolygon(p) + sample.Uniform(-0.6f, 1.2f) * n +
                                                   sample.Uniform(0, 0.3f) * sample.UnitDirection();
        Block a(at, half), b(at, half);
        a.scale = b.scale = sample.Below(3) == 0 ? Vec3{1.5f, 0.8f, 1.2f} : Vec3{1, 1, 1};
        Vec3 velocity;
        switch (sample.Below(4)) {
        case 0:
            break; // at rest
        case 1:
            velocity = -sample.Uniform(0, 15) * n;
            break;
        case 2:
            velocity = {0, -sample.Uniform(8, 14), 0};
            break;
        default:
            velocity = sample.Uniform(0, 12) * sample.UnitDirection();
            break;
        }
        static const Vec3 ups[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}};
        const Vec3 up = sample.Below(3) == 0 ? n : ups[sample.Below(4)];
        for (Block* o : {&a, &b}) {
            o->body.velocity = velocity;
            o->body.up = up;
            o->body.force = {0, -98, 0};
        }
        objects::LevelContactPass(walked, a);
        objects::LevelContactPass(indexed, b);
        const std::string where =
            "pass " + std::to_string(i) + " at " + Show(at) + " moving " + Show(velocity);
        ASSERT_TRUE(SameBits(a.position, b.position)) << where;
        ASSERT_TRUE(SameBits(a.body.velocity, b.body.velocity)) << where;
        ASSERT_TRUE(SameBits(a.body.force, b.body.force)) << where;
        ASSERT_TRUE(SameBits(a.health, b.health)) << where;
        ASSERT_EQ(a.body.onGround, b.body.onGround) << where;
        touched += !SameBits(a.body.force, Vec3{0, -98, 0});
        pushed += !SameBits(a.position, at);
        hurt += a.health != 100;
    }
    // A box touches only polygons its centre is in front of, so those sunk deep into a polygon
    // (and the faces of thin brushes behind them) do not count: about a fifth are touched.
    EXPECT_GT(touched, passes / 6);
    EXPECT_GT(pushed, passes / 20);
    EXPECT_GT(hurt, 0);
}

TEST_P(LevelIndexTest, BombStepsMatchTheWalk) {
    const LevelView indexed = geometry->Indexed(), walked = geometry->Walked();
    Sampler sample(indexed, 3);
    // A third world with no level shows which bodies the contacts turned.
    objects::PhysicsWorld worldWalked, worldIndexed, worldFree;
    int bounced = 0;
    const int scenes = Cases(9), steps = 3, bodies = Cases(6) + 2;
    for (int scene = 0; scene < scenes; ++scene) {
        objects::ObjectList a, b, free;
        for (int k = 0; k < bodies; ++k) {
            const LevelPolygon& p = sample.AnyPolygon();
            const float h = sample.Uniform(0.05f, 0.4f);
            const Vec3 at = sample.OnPolygon(p) + sample.Uniform(-0.1f, 0.5f) * sample.Normal(p);
            const Vec3 velocity =
                -sample.Uniform(0, 8) * sample.Normal(p) + sample.Uniform(0, 3) * sample.UnitDirection();
            const Vec3 spin = sample.Uniform(0, 2) * sample.UnitDirection();
            const platform::Matrix rotation =
                platform::MatrixRotationAxis(sample.UnitDirection(), sample.Uniform(0, 3.14f));
            for (objects::ObjectList* list : {&a, &b, &free}) {
                list->push_back(std::make_unique<Block>(at, Vec3{h, h, h}));
                auto& o = *list->back();
                o.rotation = rotation;
                for (auto& s : o.body.states) {
                    s.velocity = velocity;
                    s.angularMomentum = spin;
                }
            }
        }
        for (int step = 0; step < steps; ++step) {
            worldWalked.Step(walked, a, 0.02f);
            worldIndexed.Step(indexed, b, 0.02f);
            worldFree.Step({}, free, 0.02f);
            const std::string where = "scene " + std::to_string(scene) + " step " + std::to_string(step);
            ASSERT_EQ(worldWalked.ContactState(), worldIndexed.ContactState()) << where;
            for (std::size_t k = 0; k < a.size(); ++k) {
                const auto &x = *a[k], &y = *b[k];
                bounced += step == steps - 1 && !SameBits(x.position, free[k]->position);
                ASSERT_TRUE(SameBits(x.position, y.position)) << where << " body " << k;
                ASSERT_TRUE(SameBits(x.rotation, y.rotation)) << where << " body " << k;
                for (int s = 0; s < 2; ++s) {
                    const auto &u = x.body.states[s], &v = y.body.states[s];
                    ASSERT_TRUE(SameBits(u.velocity, v.velocity)) << where << " body " << k << " state " << s;
                    ASSERT_TRUE(SameBits(u.angularMomentum, v.angularMomentum))
                        << where << " body " << k << " state " << s;
                    ASSERT_TRUE(SameBits(u.angularVelocity, v.angularVelocity))
                        << where << " body " << k << " state " << s;
                    ASSERT_TRUE(SameBits(u.position, v.position)) << where << " body " << k << " state " << s;
                    ASSERT_TRUE(SameBits(u.orientation, v.orientation))
                        << where << " body " << k << " state " << s;
                }
            }
        }
    }
    EXPECT_GT(bounced, scenes * bodies / 4);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelIndexTest,
                         ::testing::Values("new_level0", "new_level1", "new_level2", "hall", "hall_in_runs"));

} // namespace
