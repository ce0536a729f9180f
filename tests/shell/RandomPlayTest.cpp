// A careless player on every shipped level: seeded random keys, mouse motion and clicks for
// thousands of frames on the headless game. Whatever it does, the player stays a finite point in
// the open space of the level's map that its spawn reaches (the compiler's own flood of the world
// brushes, so a slow escape through a wall or a floor is seen the frame it leaves), with its
// health within 0..100, and nothing crashes.
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "objects/GameObject.h"
#include "platform/InputEvent.h"
#include "platform/Keys.h"

#ifdef VELTRANE_MAPS_DIR
#include "EntityPairs.h"
#include "MapReader.h"
#include "ReachableSpace.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>

using namespace shell;
using platform::InputEvent;
using platform::Vec3;

namespace {

// Everything a player presses in play but the keys that end it on purpose (K, L) or put the
// player back at the spawn (P, which would hide a slow escape), the console, which would swallow
// the rest, and the developer keys that release watchers.
constexpr int Keys[] = {platform::Dik::W, platform::Dik::A,      platform::Dik::S,
                        platform::Dik::D, platform::Dik::Space,  platform::Dik::Q,
                        platform::Dik::E, platform::Dik::LShift, platform::Dik::F1};

#ifdef VELTRANE_MAPS_DIR
// The open space of maps/new_levelN.map that its player_spawn reaches; null (with a failure) when
// the map cannot be read or has no spawn in open space.
std::unique_ptr<ReachableSpace> SpaceOfTheSpawn(int level) {
    std::ostringstream out, err;
    MapReader reader(out, err, {VELTRANE_MAPS_DIR, true});
    std::vector<MapEntity> entities;
    TextureTable textures;
    const std::string name = "new_level" + std::to_string(level) + ".map";
    if (!reader.Load(name, entities, textures)) {
        ADD_FAILURE() << name << ": " << out.str() << err.str();
        return nullptr;
    }
    for (const MapEntity& entity : entities) {
        const std::string* className = EntityPairs::Value(entity, "classname");
        if (className && *className == "player_spawn") {
            if (const std::optional<Vector3> at = EntityPairs::PointOrigin(entity)) {
                std::unique_ptr<ReachableSpace> space = ReachableSpace::From(entities, *at);
                EXPECT_NE(space, nullptr) << name << ": the spawn is in no open space";
                EXPECT_FALSE(space && space->Leaks()) << name << ": the spawn reaches the void";
                return space;
            }
        }
    }
    ADD_FAILURE() << name << ": no player_spawn";
    return nullptr;
}

// A place of the game's world in the map's units and axes (z up, 128 units to one of the world's).
Vector3 InMap(const Vec3& p) {
    return {p.x * 128.0, p.z * 128.0, p.y * 128.0};
}
#endif

std::string Show(const Vec3& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

class RandomPlay : public testing::TestWithParam<int> {};

TEST_P(RandomPlay, ThePlayerStaysInTheOpenSpaceOfItsSpawn) {
#ifndef VELTRANE_MAPS_DIR
    GTEST_SKIP() << "csg is not part of this build: its flood of the map is the oracle";
#else
    const int level = GetParam();
    const std::unique_ptr<ReachableSpace> space = SpaceOfTheSpawn(level);
    ASSERT_NE(space, nullptr);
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
            ASSERT_TRUE(space->Holds(InMap(p.position)))
                << "frame " << frame << " at " << Show(p.position) << ", out of the open space of the spawn";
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
#endif
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RandomPlay, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param);
                         });

} // namespace
