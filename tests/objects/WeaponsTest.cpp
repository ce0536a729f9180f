// The weapons fired in a small level with one wall: damage through walls, the drawn beam's
// end at the wall, bombs thrown, and the gravity beam's normal.
#include "ExpectVec.h"
#include "LevelPolygons.h"
#include "ObjectWorld.h"
#include "PlayEvents.h"

#include "objects/Lasers.h"
#include "objects/Player.h"
#include "objects/Projectile.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using objects::KindBomb;
using objects::KindEnemy;
using objects::KindPlayer;
using platform::Vec3;

using testing_support::ExpectVec;

// Each test fires a weapon straight into h.frame and then reads the frame's events and the
// objects' state. SetUp runs after every member is constructed, so the wall exists when the frame
// takes it, although it is declared after h. The wall spans -3 to 3 in x and y, so a shot from
// `from` along +z meets it at (0.3, 0.1, 5).
class Weapons : public ::testing::Test {
  protected:
    void SetUp() override { h.frame.level = objects::LevelView(wall); }

    objects::GameObject& Make(const char* className, objects::ObjectKind kind, Vec3 at) {
        objects::GameObject* o = h.world().CreateObject(className, kind);
        // A reference cannot stand for a failed creation, and the ASSERT macros need a function
        // returning void, so a throw ends the test here.
        if (!o) {
            throw std::runtime_error(std::string("could not create ") + className);
        }
        o->position = at;
        return *o;
    }

    // What the shots caused, as the play frame hands it to the game.
    const objects::PlayFrame& Frame() { return h.frame; }
    // Events of several shots in one test add up in the same frame, in firing order; the beam test
    // below counts on that.
    std::vector<objects::PlayEvent> Events(objects::PlayEventKind kind) {
        return testing_support::EventsOf(Frame(), kind);
    }
    std::vector<int> Played() { return testing_support::Sounds(Frame()); }

    testing_support::ObjectWorld h;
    // A wall across the z axis at z = 5, facing the origin.
    const std::vector<objects::LevelPolygon> wall = {
        testing_support::PolygonOf({{-3, -3, 5}, {-3, 3, 5}, {3, 3, 5}, {3, -3, 5}}, {0, 0, -1}, 5)};
    // Off the wall's fan diagonal, which runs from (-3, -3) to (3, 3).
    const Vec3 from{0.3f, 0.1f, 0};
};

// The two results come from different ends of one shot: the target at z = 10 is hit although the
// wall stands at z = 5, while the sparks and the drawn beam stop 0.01 short of the wall, at 5 -
// 0.01 = 4.99.
TEST_F(Weapons, LaserDamagesAnEnemyBehindTheWallAndDrawsTheBeamToTheWall) {
    objects::GameObject& player = Make("Player", KindPlayer, from);
    objects::GameObject& enemy = Make("RedTarget", KindEnemy, {0.3f, 0.1f, 10});
    objects::Laser laser(1.0f, 98);
    laser.Fire(h.frame, player, {0, 0, 1}, from, nullptr);
    EXPECT_TRUE(enemy.dead);
    EXPECT_EQ(testing_support::Points(Frame()), 100);
    const auto sparks = Events(objects::PlayEventKind::GreenSparks);
    ASSERT_EQ(sparks.size(), 1u);
    ExpectVec(sparks[0].at, {0.3f, 0.1f, 4.99f});
    const auto beams = Events(objects::PlayEventKind::GreenBeam);
    ASSERT_EQ(beams.size(), 1u);
    ExpectVec(beams[0].to, {0.3f, 0.1f, 4.99f});
    EXPECT_TRUE(Events(objects::PlayEventKind::RedBeam).empty());
    EXPECT_EQ(Played(), std::vector<int>{objects::SoundLaser});
    EXPECT_FALSE(player.dead) << "never hit by its own shot";
}

// Both objects lie on the line of fire, at z = 2 and z = 10. The nearer one takes the shot and
// ends it, so the points are 100 for one object, not 200 for two.
TEST_F(Weapons, LaserHitsTheOwnBombInFrontOfAnEnemy) {
    objects::GameObject& player = Make("Player", KindPlayer, from);
    objects::GameObject& bomb = Make("Bomb", KindBomb, {0.3f, 0.1f, 2});
    objects::GameObject& enemy = Make("RedTarget", KindEnemy, {0.3f, 0.1f, 10});
    objects::Laser(1.0f, 98).Fire(h.frame, player, {0, 0, 1}, from, nullptr);
    EXPECT_TRUE(bomb.dead);
    EXPECT_FALSE(enemy.dead);
    EXPECT_EQ(testing_support::Points(Frame()), 100) << "the bomb is destroyed like any object";
}

// The wall at z = 5 and the other target at z = 10 both lie between the turret and the player at z
// = 20, and neither stops the shot. The player goes from 100 health to 99.
TEST_F(Weapons, EnemyLaserHurtsOnlyThePlayerAtAnyRange) {
    objects::GameObject& turret = Make("RedTarget", KindEnemy, from);
    objects::GameObject& other = Make("RedTarget", KindEnemy, {0.3f, 0.1f, 10});
    objects::GameObject& player = Make("Player", KindPlayer, {0.3f, 0.1f, 20});
    // No surface normal has this value, and neither does a miss, so a write through the pointer
    // would show. Unlike the player's weapons, this one still fires its shot when given the
    // pointer.
    Vec3 untouched{7, 7, 7};
    objects::EnemyLaser(1.0f, 50).Fire(h.frame, turret, {0, 0, 1}, from, &untouched);
    EXPECT_FLOAT_EQ(player.health, 99);
    EXPECT_FALSE(other.dead);
    EXPECT_EQ(untouched, (Vec3{7, 7, 7}));
    EXPECT_EQ(Events(objects::PlayEventKind::RedSparks).size(), 1u);
    EXPECT_EQ(Events(objects::PlayEventKind::RedBeam).size(), 1u);
    EXPECT_TRUE(Events(objects::PlayEventKind::GreenBeam).empty());
    EXPECT_EQ(Played(), std::vector<int>{objects::SoundEnemyLaser});
}

TEST_F(Weapons, ProjectileThrowsABombAtTenTimesTheAim) {
    objects::GameObject& player = Make("Player", KindPlayer, from);
    // An up unlike the default, so that the bomb's (0, 1, 0) below proves it is not copied from
    // the thrower.
    player.body.up = {1, 0, 0};
    objects::Projectile(1.0f, 98, 1.0f).Fire(h.frame, player, {0, 0.6f, 0.8f}, from, nullptr);
    const auto& bombs = *h.world().Objects(KindBomb);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->position, from);
    // The aim has length 1 (0.36 + 0.64), so ten times it is (0, 6, 8); each state of the body
    // must carry that velocity.
    for (const auto& state : bombs[0]->body.states) {
        ExpectVec(state.velocity, {0, 6, 8});
    }
    ExpectVec(bombs[0]->body.up, {0, 1, 0});
    EXPECT_EQ(Played(), std::vector<int>{objects::SoundBounce});
}

// A non-null last argument makes Fire look for a surface normal instead of shooting.
TEST_F(Weapons, TheBeamFireOfEitherPlayerWeaponFindsTheWallAndThrowsNothing) {
    objects::GameObject& player = Make("Player", KindPlayer, from);
    objects::Projectile thrower(1.0f, 98, 1.0f);
    Vec3 normal;
    thrower.Fire(h.frame, player, {0, 0, 1}, from, &normal);
    ExpectVec(normal, {0, 0, -1});
    EXPECT_TRUE(h.world().Objects(KindBomb)->empty());
    objects::Laser laser(1.0f, 98);
    // normal still holds (0, 0, -1) from the first beam, so the zero expected next shows that a
    // miss overwrites it.
    laser.Fire(h.frame, player, {0, 0, -1}, from, &normal);
    ExpectVec(normal, {0, 0, 0}); // open space behind the player
    // One event for each beam, hit or miss; index 1 is the one into open space.
    const auto clouds = Events(objects::PlayEventKind::VeltSparks);
    ASSERT_EQ(clouds.size(), 2u);
    ExpectVec(clouds[1].at, from);
    ExpectVec(clouds[1].to, {0, 0, 0}); // a beam into open space finds no normal
    EXPECT_TRUE(Played().empty()) << "the beam is silent";
}

} // namespace
