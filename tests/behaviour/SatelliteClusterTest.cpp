// Guard clusters: what a "watcher" entity makes, the clamped count, the shield count as orbiters
// fall, the orbiters' range of fire and their angle's wrap.
#include "EnemyLevel.h"
#include "ProbeObject.h"
#include "behaviour/BehaviourBlock.h"

#include "behaviour/BehaviourPass.h"
#include "behaviour/Orbit.h"
#include "behaviour/SatelliteCluster.h"
#include "behaviour/SatelliteMember.h"
#include "behaviour/SatelliteRegistry.h"
#include "behaviour/SatelliteSphere.h"
#include "objects/BlueTarget.h"
#include "objects/Guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using platform::Vec3;
using testing_support::EnemyLevel;

constexpr float Pi = std::numbers::pi_v<float>;

// The cast is unchecked: the object must be an orbiter whose top machine is an Orbit.
behaviour::Orbit& OrbitOf(objects::GameObject& o) {
    return static_cast<behaviour::Orbit&>(*behaviour::BlockOf(o).TopMachine());
}

TEST(SatelliteRegistry, TheLastDeclaredMemberClosesTheGroupAndAnEmptyGroupKeepsItsLastCentre) {
    behaviour::SatelliteRegistry r;
    std::vector<std::unique_ptr<testing_support::ProbeObject>> objects;
    std::vector<std::unique_ptr<behaviour::SatelliteMember>> members;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(std::make_unique<testing_support::ProbeObject>(i));
        // Each object's x is its index, so a centre read back later names the member it came from.
        objects.back()->position = {static_cast<float>(i), 0, 0};
        // A guard declaring 1, then three orbiters declaring 3: the third closes the group.
        members.push_back(r.Join(objects.back().get(), i == 0, i == 0 ? 1 : 3));
        EXPECT_EQ(members.back()->memberIndex, i);
        EXPECT_EQ(members.back()->groupIndex, 0);
        EXPECT_EQ(r.GroupCount(), i == 3 ? 1u : 0u);
    }
    // The asking record is held by the vector, so it can go on asking after its own object has
    // been forgotten.
    const behaviour::SatelliteMember& asker = *members[1];
    EXPECT_EQ(r.GroupCenter(asker), (Vec3{0, 0, 0})) << "the guard";
    r.Forget(objects[0].get());
    EXPECT_EQ(r.GroupCenter(asker), (Vec3{1, 0, 0})) << "the first member left";
    // The centre is not asked for between these calls, so x = 2 and x = 3 are never given out and
    // the remembered one stays at x = 1.
    for (int i = 1; i < 4; ++i) {
        r.Forget(objects[i].get());
    }
    EXPECT_TRUE(r.Members(0)->empty());
    EXPECT_EQ(r.GroupCenter(asker), (Vec3{1, 0, 0})) << "no member left: the last centre it gave";
    for (auto& m : members) {
        m->owner = nullptr; // the records were this registry's, not the current one's
    }
}

class Clusters : public ::testing::Test {
  protected:
    EnemyLevel e;
};

TEST_F(Clusters, AWatcherEntityMakesAGuardAndTwoOrbitersOnEachOfThreeRings) {
    // The entity names no count, so this also pins the default of two orbiters per ring. The
    // file's second and third coordinates change places: "1 3 2" puts the guard at (1, 2, 3).
    ASSERT_TRUE(e.Load({}, {testing_support::CmfBuilder::Point("watcher", {{"origin", "1 3 2"}})}));
    const auto guards = e.Enemies<objects::Guard>();
    const auto orbiters = e.Enemies<objects::BlueTarget>();
    ASSERT_EQ(guards.size(), 1u);
    ASSERT_EQ(orbiters.size(), 6u);
    const Vec3 at{1, 2, 3};
    EXPECT_EQ(guards[0]->position, at);
    ASSERT_NE(behaviour::BlockOf(*guards[0]).satellite, nullptr);
    // The guard begins with the count per ring, 2, while its orbiters begin with the whole 6. Once
    // the first orbiter falls, both hold the same number, as the shield test below checks.
    EXPECT_EQ(behaviour::BlockOf(*guards[0]).satellite->remaining, 2);
    EXPECT_TRUE(behaviour::BlockOf(*guards[0]).satellite->isCenter);
    EXPECT_NE(dynamic_cast<behaviour::SatelliteSphere*>(behaviour::BlockOf(*guards[0]).TopMachine()),
              nullptr);
    // Two orbiters share a ring half a turn apart, and each of the three rings begins again at 0.
    const float angles[] = {0, Pi, 0, Pi, 0, Pi};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        objects::GameObject& o = *orbiters[i];
        EXPECT_EQ(o.position, at) << "all begin at the guard";
        EXPECT_FLOAT_EQ(behaviour::BlockOf(o).orbitAngle, angles[i]);
        // Whole-number division: orbiters 0 and 1 are on ring 0, 2 and 3 on ring 1, 4 and 5 on
        // ring 2.
        EXPECT_EQ(behaviour::BlockOf(o).satellite->ring, i / 2);
        EXPECT_EQ(behaviour::BlockOf(o).satellite->remaining, 6);
        // The guard joined first and holds index 0, so the orbiters run from 1 to 6.
        EXPECT_EQ(behaviour::BlockOf(o).satellite->memberIndex, i + 1);
        behaviour::Orbit& m = OrbitOf(o);
        EXPECT_EQ(m.state, behaviour::Orbit::OrbitCircle) << "started and moved on at once";
        EXPECT_FLOAT_EQ(m.angle, angles[i]);
        EXPECT_FLOAT_EQ(m.orbitRadius, 0.5f);
    }
    EXPECT_EQ(e.satellites->GroupCount(), 1u);
    EXPECT_EQ(e.satellites->OpenCount(), 0) << "the last orbiter closed the group";
}

TEST_F(Clusters, TheCountIsClampedToOneToThirtyPerRing) {
    ASSERT_TRUE(e.Load({}, {}));
    // Each pair is the count asked for and the orbiters expected on all three rings together: -4
    // is raised to 1 and gives 3, 40 is lowered to 30 and gives 90.
    const std::vector<std::pair<int, std::size_t>> cases = {{0, 3}, {-4, 3}, {1, 3}, {30, 90}, {40, 90}};
    for (const auto& [count, orbiters] : cases) {
        SCOPED_TRACE(count);
        behaviour::SpawnSatelliteCluster(e.Frame(), {0, 1, 0}, count);
        EXPECT_EQ(e.Enemies<objects::Guard>().size(), 1u);
        EXPECT_EQ(e.Enemies<objects::BlueTarget>().size(), orbiters);
        EXPECT_EQ(e.satellites->OpenCount(), 0);
        // Clears the cluster, or the next case would count these orbiters with its own.
        e.h.world().RemoveAll();
    }
}

TEST_F(Clusters, EachFallenOrbiterLowersTheShieldAndTheGuardFallsOnlyAfterTheSixth) {
    ASSERT_TRUE(e.Load({}, {}));
    behaviour::SpawnSatelliteCluster(e.Frame(), {0, 1, 0}, 2);
    // The reference outlives the sweeps below because the guard is not dead until the loop is
    // over.
    objects::GameObject& guard = *e.Enemies<objects::Guard>().at(0);
    for (int fallen = 1; fallen <= 6; ++fallen) {
        SCOPED_TRACE(fallen);
        // The same 5 damage that kills the guard after the loop must do nothing while an orbiter
        // is left.
        guard.TakeDamage(e.Frame(), 5);
        ASSERT_FALSE(guard.dead) << "shielded";
        objects::GameObject& orbiter = *e.Enemies<objects::BlueTarget>().front();
        orbiter.TakeDamage(e.Frame(), 1);
        ASSERT_TRUE(orbiter.dead);
        // Sweeping takes the dead orbiter off the list, so front() gives a living one on the next
        // round. The counts are read only after this step.
        e.h.world().Sweep();
        EXPECT_EQ(behaviour::BlockOf(guard).satellite->remaining, 6 - fallen);
        EXPECT_EQ(guard.shielded, fallen < 6);
        // After the sixth fall the list is empty and this loop checks nothing; the guard's own
        // count of 0 is checked above.
        for (objects::BlueTarget* o : e.Enemies<objects::BlueTarget>()) {
            EXPECT_EQ(behaviour::BlockOf(*o).satellite->remaining, 6 - fallen);
        }
    }
    guard.TakeDamage(e.Frame(), 5);
    EXPECT_TRUE(guard.dead);
}

TEST_F(Clusters, OrbitersFireAtAVisiblePlayerCloserThanTen) {
    struct RangeCase {
        float distance;
        std::vector<testing_support::CmfPolygon> walls;
        int shots; // by all six orbiters in two passes
    };
    // Just inside the range all six fire, at exactly 10 none does. In the last case the player is
    // in range, but a wall at x = 5, reaching from -1 to 3 in height, stands across the line from
    // (0, 1, 0).
    const std::vector<RangeCase> cases = {
        {9.9f, {}, 6}, {10.0f, {}, 0}, {9.9f, {testing_support::WallX(5, 1, 0, 2)}, 0}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.distance);
        ASSERT_TRUE(e.Load(c.walls, {testing_support::CmfBuilder::Point("watcher", {{"origin", "0 0 1"}})}));
        e.AddPlayer({c.distance, 1, 0});
        // Shots counts from the start of the fixture, so each case measures only what it adds.
        const int before = e.Shots();
        behaviour::UpdateBehaviours(e.Frame(0.04f));
        behaviour::UpdateBehaviours(e.Frame(0.04f));
        EXPECT_EQ(e.Shots() - before, c.shots) << "once each: the framework time has not moved on";
        e.h.world().RemoveAll();
    }
}

TEST_F(Clusters, TheAngleGrowsAtTheDestinationAndWrapsOncePastTwoPi) {
    ASSERT_TRUE(e.Load({}, {}));
    behaviour::SpawnSatelliteCluster(e.Frame(), {0, 1, 0}, 1);
    objects::GameObject& orbiter = *e.Enemies<objects::BlueTarget>().at(0);
    behaviour::Orbit& m = OrbitOf(orbiter);
    struct AngleCase {
        float start, dt, expected;
    };
    const float twoPi = 2 * Pi;
    // The angle grows by the step itself, 1 to 1.04 in 0.04 seconds. The second case passes the
    // full turn by 0.03 and keeps just that; the third sits exactly on the full turn and must not
    // wrap.
    const std::vector<AngleCase> cases = {
        {1.0f, 0.04f, 1.04f}, {twoPi - 0.01f, 0.04f, twoPi + 0.03f - twoPi}, {twoPi, 0.0f, twoPi}};
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.start);
        // With the destination on the orbiter itself it counts as arrived, which is what lets the
        // angle grow. It is set again for every case.
        m.destination = orbiter.position;
        m.angle = c.start;
        m.Update(e.Frame(), c.dt);
        EXPECT_NEAR(m.angle, c.expected, 1e-5f);
    }
    // A gap of 0.3 is wider than the 0.2 at which an orbiter counts as arrived, so the angle stays
    // at 1 and does not become 1.04.
    m.destination = orbiter.position + Vec3{0.3f, 0, 0};
    m.angle = 1;
    m.Update(e.Frame(), 0.04f);
    EXPECT_EQ(m.angle, 1) << "away from its destination the angle holds";
}

TEST_F(Clusters, OrbitersStepOntoTheirCirclesAboutTheGuard) {
    ASSERT_TRUE(e.Load({}, {}));
    const Vec3 c{2, 1, 3};
    behaviour::SpawnSatelliteCluster(e.Frame(), c, 1);
    const auto orbiters = e.Enemies<objects::BlueTarget>();
    // 0.2 s of game clock after arriving at the spawn point, each is sent to its circle.
    for (int pass = 0; pass < 6; ++pass) {
        // The clock runs from 0 to 0.25 seconds over the six passes, so the 0.2 second wait ends
        // within them.
        e.SetClock(0.05f * static_cast<float>(pass));
        behaviour::UpdateBehaviours(e.Frame(0.04f));
    }
    const float r = 0.5f;
    for (objects::BlueTarget* o : orbiters) {
        const behaviour::Orbit& m = OrbitOf(*o);
        const float a = m.angle;
        // Indexed by ring: ring 0 keeps the guard's z, ring 1 its y and ring 2 its x. At angle 0,
        // ring 0 gives (2, 1.5, 3) for the guard at (2, 1, 3).
        const Vec3 expected[] = {{c.x + r * std::sin(a), c.y + r * std::cos(a), c.z},
                                 {c.x + r * std::sin(a), c.y, c.z + r * std::cos(a)},
                                 {c.x, c.y + r * std::cos(a), c.z + r * std::sin(a)}};
        const Vec3 want = expected[behaviour::BlockOf(*o).satellite->ring];
        EXPECT_NEAR(m.destination.x, want.x, 1e-5f);
        EXPECT_NEAR(m.destination.y, want.y, 1e-5f);
        EXPECT_NEAR(m.destination.z, want.z, 1e-5f);
        EXPECT_NEAR(platform::Length(m.destination - c), r, 1e-5f);
    }
    // Three more seconds: each has walked out from the guard and follows its destination round
    // the circle, in its ring's plane. It counts as arrived 0.2 from its destination and its
    // mover rests within 0.1, so it trails the circle by up to 0.2.
    for (int pass = 0; pass < 75; ++pass) {
        // Starts at 0.3, just after the 0.25 reached above, so the clock never steps back; the
        // last pass stands at 3.26.
        e.SetClock(0.3f + 0.04f * static_cast<float>(pass));
        behaviour::UpdateBehaviours(e.Frame(0.04f));
    }
    for (objects::BlueTarget* o : orbiters) {
        SCOPED_TRACE(behaviour::BlockOf(*o).satellite->ring);
        const Vec3 p = o->position;
        // The added 0.02 matches how far the destination goes along the circle in one pass: radius
        // 0.5 times an angle of 0.04.
        EXPECT_LE(platform::Length(p - OrbitOf(*o).destination), 0.2f + 0.02f);
        EXPECT_NEAR(platform::Length(p - c), r, 0.2f);
        // Each entry is the distance along the axis its ring holds fixed, in the same ring order
        // as the expected points above.
        const float offPlane[] = {p.z - c.z, p.y - c.y, p.x - c.x};
        EXPECT_NEAR(offPlane[behaviour::BlockOf(*o).satellite->ring], 0, 1e-5f);
    }
}

} // namespace
