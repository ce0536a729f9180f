// The player's motion never leaves a closed room: no speed carries its box through a wall, a
// held key never lifts it away from every floor, and it stands only on what faces its up.
#include "BoxCorners.h"
#include "ExpectVec.h"
#include "LevelPolygons.h"

#include "objects/Collision.h"
#include "objects/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using objects::Player;
using objects::PlayerControls;
using objects::PlayerView;
using platform::Vec3;
using testing_support::ClosedRoom;

// The room of these tests: 16 x 4 x 16 inside, walls a quarter unit thick.
const Vec3 RoomLo{-8, 0, -8}, RoomHi{8, 4, 8};
constexpr float Wall = 0.25f;

// A player with the box the game measures for it (1 x 1 x 1 about its position, scaled to
// 1 x 1.6 x 1 standing), its view settled, standing on the room's floor at the centre.
struct Standing {
    objects::ObjectList players;
    Player* player;
    Standing() {
        players.push_back(std::make_unique<Player>(0));
        player = static_cast<Player*>(players[0].get());
        player->body.box.corners = testing_support::BoxCorners({0.5f, 0.5f, 0.5f});
        player->body.upBlend = 1;
        player->position = {0, 0.8125f, 0};
    }
};

bool Inside(const Vec3& p) {
    return p.x > RoomLo.x && p.x < RoomHi.x && p.y > RoomLo.y && p.y < RoomHi.y && p.z > RoomLo.z &&
           p.z < RoomHi.z;
}

struct Throw {
    const char* name;
    Vec3 direction;
    float speed;
};

class HighSpeed : public testing::TestWithParam<Throw> {};

// At any speed the box stops at the wall it flies into: its centre stays in the room every
// frame, and once it has come to rest against the wall it lies within a box's half and the
// contact margin of it.
TEST_P(HighSpeed, StopsAtTheWall) {
    const Throw& param = GetParam();
    const auto level = ClosedRoom(RoomLo, RoomHi, Wall);
    Standing s;
    Player& p = *s.player;
    p.position = {0, 2, 0};
    const Vec3 d = platform::Normalize(param.direction);
    Vec3 pushed;
    for (int frame = 0; frame < 60; ++frame) {
        // The throw is renewed each frame, as if something kept pushing the player on.
        if (frame < 30) {
            p.body.velocity = param.speed * d;
        }
        Player::MotionStep(level, s.players, 0.04f);
        ASSERT_TRUE(Finite(p.position));
        ASSERT_TRUE(Inside(p.position))
            << "frame " << frame << " at " << p.position.x << " " << p.position.y << " " << p.position.z;
        if (frame == 29) {
            pushed = p.position;
        }
    }
    // Along each axis the push leans into, the box rests against that side while pushed.
    const float reach = 0.5f + 0.3f;
    if (d.x > 0.5f) {
        EXPECT_GT(pushed.x, RoomHi.x - reach);
    }
    if (d.x < -0.5f) {
        EXPECT_LT(pushed.x, RoomLo.x + reach);
    }
    if (d.z > 0.5f) {
        EXPECT_GT(pushed.z, RoomHi.z - reach);
    }
    if (d.z < -0.5f) {
        EXPECT_LT(pushed.z, RoomLo.z + reach);
    }
    if (d.y > 0.5f) {
        EXPECT_GT(pushed.y, RoomHi.y - 0.8f - 0.3f);
    }
    if (d.y < -0.5f) {
        EXPECT_LT(pushed.y, RoomLo.y + 0.8f + 0.3f);
    }
}

std::vector<Throw> Throws() {
    const std::vector<std::pair<const char*, Vec3>> directions{
        {"east", {1, 0, 0}}, {"west", {-1, 0, 0}}, {"north", {0, 0, 1}},        {"south", {0, 0, -1}},
        {"up", {0, 1, 0}},   {"down", {0, -1, 0}}, {"diagonal", {1, 0.3f, -1}},
    };
    std::vector<Throw> throws;
    for (const auto& [name, direction] : directions) {
        for (float speed : {10.0f, 25.0f, 60.0f, 150.0f, 500.0f}) {
            throws.push_back({name, direction, speed});
        }
    }
    return throws;
}

INSTANTIATE_TEST_SUITE_P(PlayerMotion, HighSpeed, testing::ValuesIn(Throws()),
                         [](const testing::TestParamInfo<Throw>& info) {
                             return std::string(info.param.name) + "_" +
                                    std::to_string(static_cast<int>(info.param.speed));
                         });

// An ordinary step is not walked in pieces: the motion of a frame too short to pass anything
// is added in one, exactly.
TEST(PlayerMotion, AShortStepMovesByVelocityTimesDt) {
    const auto level = ClosedRoom(RoomLo, RoomHi, Wall);
    Standing s;
    Player& p = *s.player;
    p.position = {1, 2, 1};
    p.body.velocity = {3, 0, -2};
    Player::MotionStep(level, s.players, 0.04f);
    const Vec3 v = Vec3{3, 0, -2} + Vec3{0, -9.8f, 0} * 0.04f;
    EXPECT_EQ(p.position.x, 1 + v.x * 0.04f);
    EXPECT_EQ(p.position.y, 2 + v.y * 0.04f);
    EXPECT_EQ(p.position.z, 1 + v.z * 0.04f);
}

// The case found in play: Space and a strafe key held while the gravity beam turns two walls
// into the floor less than a second apart, the player turned half-way between two walls so that
// its right points partly along each new up. Moving away from every floor, it may only slow
// down; a jump needs ground under it.
TEST(PlayerMotion, HeldKeysGainNoSpeedAwayFromTheFloor) {
    const auto level = ClosedRoom(RoomLo, RoomHi, Wall);
    for (bool left : {true, false}) {
        Standing s;
        Player& p = *s.player;
        p.body.forward = platform::Normalize(Vec3{1, 0, 1});
        p.body.right = platform::Cross(p.body.up, p.body.forward);
        PlayerControls keys;
        keys.jump = true;
        keys.left = left;
        keys.right = !left;
        float away = 0;
        bool grounded = false;
        int airborneFrames = 0;
        for (int frame = 0; frame < 100; ++frame) {
            const Vec3 up = p.body.up;
            objects::PlayFrame step;
            step.dt = 0.05f;
            p.Control(step, keys, {});
            if (frame == 10) {
                p.TurnGravity(objects::RayLevelNormal(level, p.position, {1, 0, 0}), {});
            }
            if (frame == 25) {
                p.TurnGravity(objects::RayLevelNormal(level, p.position, {0, 0, 1}), {});
            }
            Player::MotionStep(level, s.players, 0.05f);
            const float now = platform::Dot(p.body.velocity, p.body.up);
            const bool sameUp = up.x == p.body.up.x && up.y == p.body.up.y && up.z == p.body.up.z;
            if (sameUp && !grounded && away > 0) {
                ++airborneFrames;
                EXPECT_LE(now, away + 1e-4f) << "frame " << frame << (left ? " left" : " right");
            }
            ASSERT_TRUE(Inside(p.position)) << "frame " << frame;
            away = now;
            grounded = p.body.onGround;
        }
        EXPECT_NEAR(p.body.up.z, -1, 1e-6f) << "the second wall is the floor";
        // Held Space jumps at every landing: the check above ran on every jump's way up.
        EXPECT_GE(airborneFrames, 20) << (left ? "left" : "right") << ": frames moving away from the floor";
    }
}

// A wall thinner than the box's half: a box pressed into it overlaps its far face, which faces
// out of the room. That face must neither hold the player up nor push it out of the room.
TEST(PlayerMotion, TheFarFaceOfAThinWallIsNotTouchedFromInside) {
    const auto level = ClosedRoom(RoomLo, RoomHi, Wall);
    Standing s;
    Player& p = *s.player;
    // Gravity toward the west wall, the box 0.45 into it: past its far face at -8.25.
    p.body.up = {1, 0, 0};
    p.position = {RoomLo.x + 0.5f - 0.45f, 2, 0};
    objects::LevelContactPass(level, p);
    EXPECT_TRUE(p.body.onGround) << "the room's side of the wall holds it";
    EXPECT_GT(p.position.x, RoomLo.x) << "pushed back into the room";
    Standing beyond;
    Player& q = *beyond.player;
    // The same box with gravity pulling into the room: only the far face faces its up.
    q.body.up = {-1, 0, 0};
    q.position = {RoomLo.x + 0.5f - 0.45f, 2, 0};
    objects::LevelContactPass(level, q);
    EXPECT_FALSE(q.body.onGround);
    EXPECT_GT(q.position.x, RoomLo.x - 0.5f) << "not pushed out through the wall";
}

struct Ground {
    const char* name;
    Vec3 floorNormal; // the surface under the player, in the up (0, 1, 0) frame
    float upSpeed;    // the player's speed along up as it meets the surface
    bool onGround;
};

class Standable : public testing::TestWithParam<Ground> {};

// The normal of a slope rising `degrees` from the floor, tilted toward +x.
Vec3 SlopeNormal(float degrees) {
    const float radians = degrees * 3.14159265f / 180;
    return {std::sin(radians), std::cos(radians), 0};
}

// Ground to jump from is a surface that faces up (slopes to 45 degrees, a degree either side
// pins the limit) and that the player is not rising from.
TEST_P(Standable, OnlySurfacesFacingUpThatThePlayerIsNotRisingFrom) {
    const Ground& g = GetParam();
    const Vec3 n = platform::Normalize(g.floorNormal);
    // A large plane through the origin, the player's box just touching it from above.
    Vec3 a = platform::Normalize(platform::Cross(n, std::fabs(n.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}));
    Vec3 b = platform::Cross(n, a);
    a = 50 * a;
    b = 50 * b;
    const std::vector<objects::LevelPolygon> level{
        testing_support::PolygonOf({-1 * a - b, a - b, a + b, -1 * a + b}, n, 0)};
    Standing s;
    Player& p = *s.player;
    // The box's lowest corner 0.05 behind the plane.
    float lowest = 1e9f;
    for (const Vec3& c : p.body.box.corners) {
        lowest = std::fmin(lowest, platform::Dot(Vec3{c.x, 1.6f * c.y, c.z}, n));
    }
    p.position = (-lowest - 0.05f) * n;
    p.body.velocity = {0, g.upSpeed, 0};
    // A little into the surface, so that it is not moving away from it.
    p.body.velocity += -0.01f * n;
    objects::LevelContactPass(level, p);
    EXPECT_EQ(p.body.onGround, g.onGround);
}

INSTANTIATE_TEST_SUITE_P(PlayerMotion, Standable,
                         testing::Values(Ground{"floor", {0, 1, 0}, -1, true},
                                         Ground{"slope30", {0.5f, 0.866f, 0}, -1, true},
                                         Ground{"slope44", SlopeNormal(44), -1, true},
                                         Ground{"steep46", SlopeNormal(46), -1, false},
                                         Ground{"steep60", {0.866f, 0.5f, 0}, -1, false},
                                         Ground{"wallLeaningUp", {1, 0.05f, 0}, -1, false},
                                         Ground{"slopeWhileRising", {0.5f, 0.866f, 0}, 2, false}),
                         [](const testing::TestParamInfo<Ground>& info) {
                             return std::string(info.param.name);
                         });

// Random controls in the closed room, the gravity beam aimed anywhere (in both beam modes),
// crouching, jumping and turning: the player never leaves the room.
TEST(PlayerMotion, RandomControlsNeverLeaveAClosedRoom) {
    const auto level = ClosedRoom(RoomLo, RoomHi, Wall);
    for (int seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1, 1);
        Standing s;
        Player& p = *s.player;
        PlayerControls c;
        for (int frame = 0; frame < 300; ++frame) {
            if (random() % 10 == 0) {
                c.forward = random() % 2;
                c.back = random() % 2;
                c.left = random() % 2;
                c.right = random() % 2;
                c.jump = random() % 4 != 0;
            }
            c.crouchPressed = random() % 40 == 0;
            c.crouchReleased = !c.crouchPressed && random() % 40 == 0;
            c.mouseDx = static_cast<int>(random() % 41) - 20;
            objects::PlayFrame step;
            step.dt = 0.04f;
            p.Control(step, c, {});
            if (random() % 15 == 0) {
                PlayerView view;
                view.aim = platform::Normalize(Vec3{unit(random), unit(random), unit(random)});
                view.orientationMode = seed % 3 == 0;
                p.TurnGravity(objects::RayLevelNormal(level, p.position, view.aim), view);
            }
            Player::MotionStep(level, s.players, 0.04f);
            ASSERT_TRUE(Inside(p.position)) << "seed " << seed << " frame " << frame << " at " << p.position.x
                                            << " " << p.position.y << " " << p.position.z;
        }
    }
}

// A new up along the player's right, either way, leaves no walking direction across it: forward
// stays the old one, which lies on the new floor, so W still walks where the player looked.
TEST(PlayerMotion, ABeamAlongTheRightLeavesAWayToWalk) {
    for (const Vec3& normal : {Vec3{-1, 0, 0}, Vec3{1, 0, 0}}) {
        SCOPED_TRACE(normal.x);
        Standing s;
        Player& p = *s.player;
        p.body.forward = {0, 0, 1};
        p.body.right = {1, 0, 0};
        p.TurnGravity(normal, {});
        testing_support::ExpectVec(p.body.up, normal, 1e-6f, "up");
        testing_support::ExpectVec(p.body.forward, {0, 0, 1}, 1e-5f, "forward");
    }
}

} // namespace
