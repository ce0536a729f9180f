// The World's id pool, lists, sweep and removal order.
#include "objects/World.h"
#include "DataMod/Level.h"
#include "ProbeObject.h"

#include "platform/Replaceable.h"

#include <gtest/gtest.h>

using namespace objects;
using testing_support::Probes;

namespace {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::RegisterProbe();
        world.FillIdPool(1000);
    }
    objects::GameObject* Make(ObjectKind kind) { return world.CreateObject("Probe", kind); }
    World world;
};

TEST_F(WorldTest, HandsOutIdsInOrderAndReusesThemLast) {
    EXPECT_EQ(Make(KindEnemy)->id, 0);
    EXPECT_EQ(Make(KindEnemy)->id, 1);
    world.RemoveAt(KindEnemy, 0); // id 0 goes to the back of the pool
    int id = -1;
    world.CreateObject("Probe", KindCoin, &id);
    EXPECT_EQ(id, 2);
    // Ids 3..999 come before 0 again.
    for (int expected = 3; expected <= 999; ++expected) {
        ASSERT_EQ(Make(KindCoin)->id, expected);
    }
    EXPECT_EQ(Make(KindCoin)->id, 0);
    EXPECT_EQ(world.FreeIds(), 0u);
    EXPECT_EQ(Make(KindCoin), nullptr) << "a full World creates nothing";
}

TEST_F(WorldTest, UnknownClassLeavesThePoolAsItWas) {
    EXPECT_EQ(world.CreateObject("probe", KindEnemy), nullptr);
    EXPECT_EQ(world.FreeIds(), 1000u);
    EXPECT_EQ(world.IdPool().front(), 0);
    EXPECT_TRUE(world.Objects(KindEnemy)->empty());
}

TEST_F(WorldTest, FillingThePoolTwiceKeepsExactly1000Ids) {
    world.FillIdPool(1000);
    EXPECT_EQ(world.FreeIds(), 1000u);
    EXPECT_EQ(world.IdPool().front(), 0);
    EXPECT_EQ(world.IdPool().back(), 999);
}

TEST_F(WorldTest, SweepRemovesFlaggedObjectsAndKeepsTheOrder) {
    for (int i = 0; i < 5; ++i) {
        Make(KindEnemy);
    }
    auto& list = *world.Objects(KindEnemy);
    list[1]->dead = true; // neighbours: both must go in one walk
    list[2]->dead = true;
    world.Sweep();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->id, 0);
    EXPECT_EQ(list[1]->id, 3);
    EXPECT_EQ(list[2]->id, 4);
    EXPECT_EQ(Probes().destroyedIds, (std::vector<int>{1, 2}));
    EXPECT_EQ(world.IdPool().back(), 2);
}

TEST_F(WorldTest, RemoveAllGoesBombsCoinsEnemiesPlayerGoalsBlasts) {
    // Create one object per kind in list order 0..5: ids equal the kinds.
    for (int k = 0; k < KindCount; ++k) {
        Make(static_cast<ObjectKind>(k));
    }
    world.RemoveAll();
    EXPECT_EQ(Probes().destroyedIds,
              (std::vector<int>{KindBomb, KindCoin, KindEnemy, KindPlayer, KindGoal, KindBlast}));
    EXPECT_EQ(world.FreeIds(), 1000u);
    for (int k = 0; k < KindCount; ++k) {
        EXPECT_TRUE(world.Objects(k)->empty());
    }
}

TEST_F(WorldTest, FindByIdSeesOnlyLiveObjectsOfThatKind) {
    auto* a = Make(KindEnemy);
    auto* b = Make(KindEnemy);
    EXPECT_EQ(world.FindById(b->id, KindEnemy), b);
    EXPECT_EQ(world.FindById(b->id, KindCoin), nullptr);
    int idA = a->id;
    world.RemoveAt(KindEnemy, 0);
    EXPECT_EQ(world.FindById(idA, KindEnemy), nullptr);
}

TEST_F(WorldTest, ObjectsOutsideTheSixKindsIsNone) {
    EXPECT_EQ(world.Objects(6), nullptr);
    EXPECT_EQ(world.Objects(-1), nullptr);
    EXPECT_NE(world.Objects(5), nullptr);
}

TEST_F(WorldTest, MissingLevelFileLeavesNoLevel) {
    EXPECT_THROW(datamod::Level("/nonexistent/levels/new_level0.cmf", nullptr, {}), datamod::Exception);
    EXPECT_TRUE(world.Geometry().empty());
    for (int k = 0; k < KindCount; ++k) {
        EXPECT_TRUE(world.Objects(k)->empty()) << "kind " << k;
    }
}

// A destructor that looks at the World (as an object that tells its group it is gone would)
// finds every list whole: no empty entry and not the object being deleted.
TEST(WorldRemoval, ADestructorSeesTheListsWithoutTheObjectOrAHole) {
    testing_support::RegisterProbe();
    platform::ScopedCurrent<World> scoped;
    World& world = scoped.get();
    world.FillIdPool(1000);
    for (int i = 0; i < 5; ++i) {
        world.CreateObject("Probe", KindEnemy); // ids 0..4
    }
    world.CreateObject("Probe", KindCoin); // id 5
    Probes().watchLists = true;

    world.RemoveAt(KindEnemy, 1);
    auto& list = *world.Objects(KindEnemy);
    list[0]->dead = true; // id 0
    list[2]->dead = true; // id 3, next to id 4
    list[3]->dead = true; // id 4
    world.Sweep();
    world.RemoveAll();

    struct Seen {
        int id;
        std::vector<int> ids;
    };
    const Seen expected[] = {
        {1, {0, 2, 3, 4, 5}}, // RemoveAt
        {0, {2, 3, 4, 5}},    // the sweep, in list order
        {3, {2, 4, 5}},
        {4, {2, 5}},
        {5, {2}}, // RemoveAll: coins before enemies
        {2, {}},
    };
    const auto& seen = Probes().listsSeen;
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("deletion " + std::to_string(i) + " of id " + std::to_string(expected[i].id));
        EXPECT_EQ(seen[i].id, expected[i].id);
        EXPECT_EQ(seen[i].emptyEntries, 0);
        EXPECT_EQ(seen[i].selfEntries, 0);
        EXPECT_EQ(seen[i].ids, expected[i].ids);
    }
    Probes().watchLists = false;
}

} // namespace
