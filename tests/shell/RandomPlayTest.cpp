// A careless player on every shipped level: seeded random keys, mouse motion and clicks for
// thousands of frames on the headless game. Whatever it does, the player stays a finite point
// inside the level's bounds with its health within 0..100, and nothing crashes.
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "objects/GameObject.h"
#include "platform/InputEvent.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace shell;
using platform::InputEvent;
using platform::Vec3;

namespace {

// Everything a player presses in play but the keys that end it on purpose (K, L), the console,
// which would swallow the rest, and the developer keys that release watchers.
constexpr int Keys[] = {platform::Dik::W,     platform::Dik::A, platform::Dik::S, platform::Dik::D,
                        platform::Dik::Space, platform::Dik::Q, platform::Dik::E, platform::Dik::LShift,
                        platform::Dik::F1,    platform::Dik::P};

struct Bounds {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool Contains(const Vec3& p) const {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
};

Bounds LevelBounds(const World& world) {
    Bounds b;
    for (const objects::LevelPolygon& polygon : world.Geometry()) {
        for (const objects::LevelVertex& v : polygon.vertices) {
            b.lo = {std::fmin(b.lo.x, v.x), std::fmin(b.lo.y, v.y), std::fmin(b.lo.z, v.z)};
            b.hi = {std::fmax(b.hi.x, v.x), std::fmax(b.hi.y, v.y), std::fmax(b.hi.z, v.z)};
        }
    }
    return b;
}

std::string Show(const Vec3& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

class RandomPlay : public testing::TestWithParam<int> {};

TEST_P(RandomPlay, ThePlayerStaysInsideTheLevel) {
    const int level = GetParam();
    testing_support::GameHarness h(0.04);
    h.device().SetKeepDraws(false);
    datamod::RegisterObjectFactories();
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    std::mt19937 random(1234 + level);
    auto start = [&] {
        h.game().SelectLevel(level);
        h.game().SetState(GameState::LoadLevel);
        return h.RunUntil(GameState::Playing, 3);
    };
    ASSERT_TRUE(start());
    const Bounds bounds = LevelBounds(h.world());
    ASSERT_LT(bounds.lo.x, bounds.hi.x);
    int playerFrames = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        // A few events a frame: keys held for a while, a mouse that keeps moving, clicks.
        for (int e = static_cast<int>(random() % 3); e > 0; --e) {
            InputEvent event;
            switch (random() % 6) {
            case 0:
            case 1:
                event.type = random() % 2 ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                event.key = Keys[random() % std::size(Keys)];
                break;
            case 2:
            case 3:
                event.type = InputEvent::Type::MouseMotion;
                event.x = static_cast<int>(random() % 81) - 40;
                event.y = static_cast<int>(random() % 61) - 30;
                break;
            default:
                event.type = random() % 2 ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
                event.button = static_cast<int>(random() % 2);
                break;
            }
            h.framework().Dispatch(event);
        }
        h.RunFrames(1);
        const objects::ObjectList* players = h.world().Objects(objects::KindPlayer);
        if (players && !players->empty()) {
            const objects::GameObject& p = *players->front();
            ++playerFrames;
            ASSERT_TRUE(Finite(p.position)) << "frame " << frame;
            ASSERT_TRUE(bounds.Contains(p.position)) << "frame " << frame << " at " << Show(p.position);
            ASSERT_GE(p.health, 0) << "frame " << frame;
            ASSERT_LE(p.health, 100) << "frame " << frame;
        }
        // Shot down, or at the goal by chance: play the level again.
        const GameState state = h.game().State();
        if (state == GameState::GameOver || state == GameState::LevelComplete || state == GameState::Win ||
            state == GameState::Menu) {
            ASSERT_TRUE(start()) << "frame " << frame;
        }
    }
    EXPECT_GT(playerFrames, 800) << "the player was in play most of the time";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RandomPlay, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param);
                         });

} // namespace
