// The object factory's eleven kinds and the entity spawner's vocabulary.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "ScratchFolder.h"
#include "behaviour/BehaviourBlock.h"

#include "DataMod/EntitySpawner.h"
#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "objects/Blast.h"
#include "objects/BlueTarget.h"
#include "objects/Bomb.h"
#include "objects/Box.h"
#include "objects/Coin.h"
#include "objects/DoorObj.h"
#include "objects/FactoryRegistry.h"
#include "objects/Goal.h"
#include "objects/Guard.h"
#include "objects/Player.h"
#include "objects/RedTarget.h"
#include "objects/WatcherObj.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <typeindex>

using namespace shell;
using platform::Vec3;
using testing_support::CmfBuilder;
using testing_support::CmfEntity;

namespace {

// Checks how game objects come into being, first by class name through the World and its factory
// registry, then from entities in a level. The pure conversions from origin and angle text are
// tested without a fixture. For the rest, a fixture registers the factories and owns the game
// harness, and a derived one writes a small level to a scratch folder, loads it through the game
// and reads the World's object lists. Ids and list contents are compared exactly, which works
// because GoogleTest builds a new fixture, and so a new harness, for each test and parameter.
class ObjectFactory : public ::testing::Test {
  protected:
    // Runs once per test, after h is constructed, so registering the same factories again in one
    // process has to be harmless.
    void SetUp() override { datamod::RegisterObjectFactories(); }
    testing_support::GameHarness h;
};

TEST_F(ObjectFactory, EveryKindIsRegisteredUnderItsClassNameWithItsMesh) {
    const std::pair<const char*, std::type_index> kinds[] = {
        {"Box", typeid(objects::Box)},
        {"Player", typeid(objects::Player)},
        {"WatcherObj", typeid(objects::WatcherObj)},
        {"BlueTarget", typeid(objects::BlueTarget)},
        {"RedTarget", typeid(objects::RedTarget)},
        {"Bomb", typeid(objects::Bomb)},
        {"DoorObj", typeid(objects::DoorObj)},
        {"Guard", typeid(objects::Guard)},
        {"Coin", typeid(objects::Coin)},
        {"Goal", typeid(objects::Goal)},
        {"Blast", typeid(objects::Blast)},
    };
    // Ids are handed out from 0 in order of creation, so Box gets 0 and Blast, the eleventh, gets
    // 10.
    int expectedId = 0;
    for (const auto& [name, type] : kinds) {
        SCOPED_TRACE(name);
        // The kind picks the World's list and the name picks the class. The two are independent
        // here: even a Coin is created as KindEnemy.
        objects::GameObject* o = h.world().CreateObject(name, KindEnemy);
        ASSERT_NE(o, nullptr);
        // typeid on the dereferenced pointer gives the object's dynamic class, not GameObject.
        EXPECT_EQ(std::type_index(typeid(*o)), type);
        EXPECT_EQ(o->id, expectedId++);
        EXPECT_EQ(behaviour::BlockOf(*o).ownerId, o->id);
        // Every kind's mesh file exists in game/meshes and has been measured.
        ASSERT_NE(o->mesh, nullptr);
        EXPECT_GT(o->body.radius, 0.0f);
    }
}

TEST_F(ObjectFactory, NamesMatchExactlyAndUnknownNamesMakeNothing) {
    // Near misses: wrong case, a trailing space, nothing at all, the start of DoorObj, and an
    // entity's class name from a level in place of an object's.
    for (const char* name : {"coin", "COIN", "Coin ", "", "Door", "player_spawn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(objects::FactoryRegistry::Get().Create(name, 7), nullptr);
        EXPECT_EQ(h.world().CreateObject(name, KindCoin), nullptr);
    }
    EXPECT_TRUE(h.world().Objects(KindCoin)->empty());
    EXPECT_EQ(h.world().FreeIds(), 1000u);
    // The count alone would not show the order. If the six refused ids went to the back of the
    // pool, 1000 would still be free but the front would be 6.
    EXPECT_EQ(h.world().IdPool().front(), 0) << "a refused name gives its id back first";
}

// The file's second number becomes z and its third becomes y, each divided by the unit scale. "128
// 256 64" at 128 gives x = 128/128 = 1, y = 64/128 = 0.5 and z = 256/128 = 2.
TEST(OriginConversion, SwapsTheLastTwoNumbersAndScales) {
    struct Case {
        const char* value;
        float unitScale;
        Vec3 expected;
    };
    // Spaces and tabs both separate numbers, and a fourth number is ignored. In "12 abc 7" the 7
    // is lost with the word before it, so y stays 0 instead of becoming 7/128.
    const Case cases[] = {
        {"128 256 64", 128, {1, 0.5f, 2}},
        {"  -64\t32   16 ", 128, {-0.5f, 0.125f, 0.25f}},
        {"128 256 64", 64, {2, 1, 4}},
        {"1.5e2 0 -12.8", 128, {150.0f / 128, -0.1f, 0}},
        // Missing or unreadable numbers, and every one after them, count as 0.
        {"64 32", 128, {0.5f, 0, 0.25f}},
        {"64", 128, {0.5f, 0, 0}},
        {"", 128, {0, 0, 0}},
        {"12 abc 7", 128, {12.0f / 128, 0, 0}},
        {"128 256 64 999", 128, {1, 0.5f, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Vec3 p = datamod::EntitySpawner::OriginToPosition(c.value, c.unitScale);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.z, c.expected.z);
    }
}

TEST(EntitySpawnerAngle, AnAngleIsTheWayTheSpawnFacesOnTheFloor) {
    struct Case {
        const char* value;
        // Empty when the text gives no usable angle. That covers "nan", which common number
        // parsers accept as a float.
        std::optional<Vec3> forward;
    };
    // Editors write 0 for map +x and 90 for map +y, which is world +z.
    const Case cases[] = {
        {"0", Vec3{1, 0, 0}},    {"90", Vec3{0, 0, 1}},   {"270", Vec3{0, 0, -1}},
        {"-90", Vec3{0, 0, -1}}, {"180", Vec3{-1, 0, 0}}, {" 45 ", Vec3{0.707107f, 0, 0.707107f}},
        {"", std::nullopt},      {"east", std::nullopt},  {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<Vec3> f = datamod::EntitySpawner::AngleToForward(c.value);
        // Stops the test on a mismatch, so once f holds a value c.forward can be dereferenced too.
        ASSERT_EQ(f.has_value(), c.forward.has_value());
        if (f) {
            // Sine and cosine of a right angle in radians are not exactly 0 in floating point, so
            // x and z get a tolerance. The height must be exactly 0.
            EXPECT_NEAR(f->x, c.forward->x, 1e-6f);
            EXPECT_EQ(f->y, 0);
            EXPECT_NEAR(f->z, c.forward->z, 1e-6f);
        }
    }
}

// Levels made of a world square and the given entities, loaded through the World.
class EntitySpawner : public ObjectFactory {
  protected:
    // Writes a level file and loads it as the game would. Nothing from an earlier load is cleared
    // here, so a test that loads twice must delete the level and empty the World in between.
    datamod::Level* Load(std::vector<CmfEntity> entities, float unitScale = 128.0f,
                         std::vector<testing_support::CmfPolygon> world = {CmfBuilder::FloorQuad(0)}) {
        CmfBuilder b;
        b.unitScale = unitScale;
        // The world entity goes first and the given entities follow in their order, which the
        // tests that index into the object lists rely on.
        b.entities.push_back(CmfBuilder::World(std::move(world)));
        for (auto& e : entities) {
            b.entities.push_back(std::move(e));
        }
        b.Write(dir / "spawn.cmf");
        return h.game().Play().LoadLevelFile((dir / "spawn.cmf").string());
    }
    const ObjectList& List(ObjectKind kind) { return *h.world().Objects(kind); }
    // Sums the lists of all kinds, so an object that landed in an unexpected list is counted too.
    std::size_t ObjectCount() {
        std::size_t n = 0;
        for (int k = 0; k < KindCount; ++k) {
            n += h.world().Objects(k)->size();
        }
        return n;
    }
    testing_support::ScratchFolder dir;
};

TEST_F(EntitySpawner, APlayerSpawnFacesItsAngleFromTheStartOrAlongZWithoutOne) {
    struct Case {
        const char* angle; // null: no angle key
        Vec3 forward, right;
    };
    // The right vector is up cross forward: facing +x (angle 0) puts right at -z. An unreadable
    // angle gives the same result as having no angle key.
    const Case cases[] = {{nullptr, {0, 0, 1}, {1, 0, 0}},
                          {"0", {1, 0, 0}, {0, 0, -1}},
                          {"270", {0, 0, -1}, {-1, 0, 0}},
                          {"sideways", {0, 0, 1}, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle ? c.angle : "none");
        std::vector<std::pair<std::string, std::string>> keys = {{"origin", "0 0 64"}};
        if (c.angle) {
            keys.emplace_back("angle", c.angle);
        }
        ASSERT_NE(Load({CmfBuilder::Point("player_spawn", keys)}), nullptr);
        ASSERT_EQ(List(KindPlayer).size(), 1u);
        const objects::PhysicsBody& body = List(KindPlayer)[0]->body;
        // The previous direction must match as well. A spawn that turned only the current one
        // would leave the body looking as if it had just rotated from +z.
        for (const Vec3& v : {body.forward, body.previousForward}) {
            EXPECT_NEAR(v.x, c.forward.x, 1e-6f);
            EXPECT_NEAR(v.y, c.forward.y, 1e-6f);
            EXPECT_NEAR(v.z, c.forward.z, 1e-6f);
        }
        EXPECT_NEAR(body.right.x, c.right.x, 1e-6f);
        EXPECT_NEAR(body.right.z, c.right.z, 1e-6f);
        // Clears the level and then its objects, so the next round again finds exactly one player
        // in the list.
        h.game().Play().DeleteLevel();
        h.world().RemoveAll();
    }
}

// One level and what it should produce. All objects of a case share a kind, class and scale, and
// differ only in position.
struct SpawnCase {
    const char* name;
    std::vector<CmfEntity> entities;
    float unitScale;
    ObjectKind kind;             // the list every object of the case lands in
    std::type_index type;        // the class of each
    std::vector<Vec3> positions; // one per object, in list order
    Vec3 scale;
    bool players; // players open doors and come back to where they were placed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in SpawnCase's namespace.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const SpawnCase& c, std::ostream* os) {
    *os << c.name;
}

// The base already derives from Test, so only the parameter interface is added, not TestWithParam,
// which would bring in a second Test base.
class Spawning : public EntitySpawner, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(Spawning, MakesItsObjectsAtTheirOriginsWithTheirSettings) {
    const SpawnCase& c = GetParam();
    Load(c.entities, c.unitScale);
    const ObjectList& list = List(c.kind);
    // Must stop the test on a mismatch, because the loop indexes positions by place in the list.
    ASSERT_EQ(list.size(), c.positions.size());
    EXPECT_EQ(ObjectCount(), c.positions.size()) << "nothing else is made";
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        const objects::GameObject& o = *list[i];
        EXPECT_EQ(std::type_index(typeid(o)), c.type);
        // Exact comparison works because the origins divided by 128 or 64 are all exact binary
        // fractions.
        EXPECT_EQ(o.position, c.positions[i]);
        EXPECT_EQ(o.scale, c.scale);
        EXPECT_EQ(o.opensDoors, c.players);
        // Objects other than players keep a zero respawn point, even when they are placed
        // elsewhere.
        EXPECT_EQ(o.respawnPoint, c.players ? c.positions[i] : Vec3{});
    }
}

// The goal's origin "0 128 -256" shows the swap with signs: y = -256/128 = -2 and z = 128/128 = 1.
// The last argument turns each case's name into part of the test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Entities, Spawning,
    ::testing::Values(SpawnCase{"Coin",
                                {CmfBuilder::Point("coin", {{"origin", "128 256 64"}})},
                                128,
                                KindCoin,
                                typeid(objects::Coin),
                                {{1, 0.5f, 2}},
                                {0.1f, 0.1f, 0.1f},
                                false},
                      SpawnCase{"CoinInALevelOfItsOwnUnitScale",
                                {CmfBuilder::Point("coin", {{"origin", "128 256 64"}})},
                                64,
                                KindCoin,
                                typeid(objects::Coin),
                                {{2, 1, 4}},
                                {0.1f, 0.1f, 0.1f},
                                false},
                      SpawnCase{"LevelEndIsAGoalOfScaleThree",
                                {CmfBuilder::Point("level_end", {{"angle", "90"}, {"origin", "0 128 -256"}})},
                                128,
                                KindGoal,
                                typeid(objects::Goal),
                                {{0, -2, 1}},
                                {3, 3, 3},
                                false},
                      SpawnCase{"TwoPlayerSpawnsMakeTwoPlayers",
                                {CmfBuilder::Point("player_spawn", {{"origin", "0 0 128"}}),
                                 CmfBuilder::Point("player_spawn", {{"origin", "256 0 0"}})},
                                128,
                                KindPlayer,
                                typeid(objects::Player),
                                {{0, 1, 0}, {2, 0, 0}},
                                {1, 1.6f, 1},
                                true}),
    [](const ::testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

// Keys are a list of pairs, not a map, so a key may repeat. The first coin goes to (1, 0, 0) and
// then to (0, 1, 0), while the second has only a capitalised "Origin", which is not recognised.
TEST_F(EntitySpawner, EveryOriginPairAppliesInTurnAndNoneLeavesTheConstructorsPlace) {
    Load({CmfBuilder::Point("coin", {{"origin", "128 0 0"}, {"target", "x"}, {"origin", "0 0 128"}}),
          CmfBuilder::Point("coin", {{"Origin", "128 128 128"}})});
    ASSERT_EQ(List(KindCoin).size(), 2u);
    EXPECT_EQ(List(KindCoin)[0]->position, (Vec3{0, 1, 0})) << "the last origin decides";
    EXPECT_EQ(List(KindCoin)[1]->position, (Vec3{0, 0, 0})) << "keys match exactly";
}

// Covers factory class names used as entity names, wrong case, a trailing space and a second
// worldspawn. The full id pool afterwards shows that no id stayed in use.
TEST_F(EntitySpawner, OtherClassNamesMakeNothing) {
    Load({CmfBuilder::Point("Coin", {{"origin", "0 0 0"}}), CmfBuilder::Point("Player", {}),
          CmfBuilder::Point("coin ", {}), CmfBuilder::Point("light", {{"origin", "0 0 0"}}),
          CmfBuilder::Point("worldspawn", {}), CmfBuilder::Point("Target", {{"origin", "0 0 64"}}),
          CmfBuilder::Point("Watcher", {{"origin", "0 0 64"}})});
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(h.world().FreeIds(), 1000u);
}

TEST_F(EntitySpawner, TargetsMakeStartedTurretsAndEachWatcherOriginAGuardCluster) {
    Load({CmfBuilder::Point("target", {{"origin", "0 0 64"}}), CmfBuilder::Point("target", {}),
          CmfBuilder::Point("watcher", {{"origin", "128 0 0"}, {"origin", "0 128 0"}})});
    const ObjectList& enemies = List(KindEnemy);
    // Two turrets, then seven objects for each of the watcher's two origins: 2 + 2 * 7 = 16.
    // Repeating an origin on a watcher adds a cluster, where on a coin it only moves the coin.
    ASSERT_EQ(enemies.size(), 2u + 2u * 7u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const objects::GameObject& turret = *enemies[i];
        EXPECT_EQ(std::type_index(typeid(turret)), std::type_index(typeid(objects::RedTarget)));
        EXPECT_EQ(turret.scale, (Vec3{0.01f, 0.01f, 0.01f}));
        ASSERT_NE(behaviour::BlockOf(turret).mover, nullptr);
        EXPECT_EQ(behaviour::BlockOf(turret).mover->speed, 0) << "dormant";
        // Checked before TopMachine is dereferenced on the next line.
        ASSERT_EQ(behaviour::BlockOf(turret).machines.size(), 1u);
        EXPECT_EQ(behaviour::BlockOf(turret).TopMachine()->state, 0);
    }
    EXPECT_EQ(enemies[0]->position, (Vec3{0, 0.5f, 0}));
    EXPECT_EQ(enemies[1]->position, (Vec3{0, 0, 0})) << "no origin: where its constructor put it";
    const Vec3 centres[] = {{1, 0, 0}, {0, 0, 1}};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        // Clusters follow the turrets in the list, guard first: indices 2 to 8 for the first
        // origin and 9 to 15 for the second.
        const objects::GameObject& guard = *enemies[2 + 7 * c];
        EXPECT_EQ(std::type_index(typeid(guard)), std::type_index(typeid(objects::Guard)));
        EXPECT_EQ(guard.position, centres[c]);
        // The six orbiters start exactly at the guard's position, not yet spread around it.
        for (int k = 1; k <= 6; ++k) {
            const objects::GameObject& orbiter = *enemies[2 + 7 * c + k];
            EXPECT_EQ(std::type_index(typeid(orbiter)), std::type_index(typeid(objects::BlueTarget)));
            EXPECT_EQ(enemies[2 + 7 * c + k]->position, centres[c]);
        }
    }
}

// An empty world gives a level with no vertex buffers, but loading still succeeds and goes on to
// the other entities.
TEST_F(EntitySpawner, AWorldWithoutPolygonsStillSpawnsTheRest) {
    datamod::Level* level =
        Load({CmfBuilder::Point("coin", {}), CmfBuilder::Point("player_spawn", {})}, 128.0f, {});
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->WorldPolygonCount(), 0u);
    EXPECT_TRUE(level->VertexBuffers().empty());
    EXPECT_EQ(List(KindCoin).size(), 1u);
    EXPECT_EQ(List(KindPlayer).size(), 1u);
}

TEST_F(EntitySpawner, AFullWorldSkipsWhatItCannotCreate) {
    // Leaves a single free id. The coin comes first in the file and takes it, so the player cannot
    // be created, yet the load still returns a level.
    h.world().FillIdPool(1);
    ASSERT_NE(Load({CmfBuilder::Point("coin", {}), CmfBuilder::Point("player_spawn", {})}), nullptr);
    EXPECT_EQ(List(KindCoin).size(), 1u);
    EXPECT_TRUE(List(KindPlayer).empty());
}

} // namespace
