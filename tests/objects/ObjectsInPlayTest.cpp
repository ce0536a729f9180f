// Bombs in the real play frame of a headless game: what they cause reaches the game's sound
// and score when the game drains its frame.
#include "GameHarness.h"
#include "InGameFolder.h"

#include "DataMod/ObjectFactories.h"
#include "objects/Bomb.h"
#include "shell/SoundSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace shell;
using platform::Vec3;

namespace {

class ObjectsInPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        ASSERT_NE(SoundSystem::Get().Audio(), nullptr);
        playedBefore = SoundSystem::Get().Audio()->Played().size();
    }

    template <typename T = objects::GameObject>
    T& Make(const char* className, ObjectKind kind, Vec3 position = {}) {
        objects::GameObject* o = h.world().CreateObject(className, kind);
        if (!o) {
            throw std::runtime_error(std::string("could not create ") + className);
        }
        o->position = position;
        return dynamic_cast<T&>(*o);
    }
    const ObjectList& List(ObjectKind kind) { return *h.world().Objects(kind); }

    // Effect indices the game played since the test began, known by their files.
    std::vector<int> GamePlayed() {
        static const char* const files[] = {"Laser1.mp3", "Bounce2.mp3", "explosion.wav", "coins1.mp3",
                                            "AILaser1.mp3"};
        std::vector<int> indices;
        const auto& records = SoundSystem::Get().Audio()->Played();
        for (std::size_t i = playedBefore; i < records.size(); ++i) {
            const std::string& played = records[i].file;
            for (int effect = 0; effect < 5; ++effect) {
                const std::string file = std::string("/") + files[effect];
                if (played.size() >= file.size() &&
                    played.compare(played.size() - file.size(), file.size(), file) == 0) {
                    indices.push_back(effect);
                }
            }
        }
        return indices;
    }

    testing_support::InGameFolder folder; // the silent backend records what is played
    testing_support::GameHarness h;
    std::size_t playedBefore = 0;
};

TEST_F(ObjectsInPlay, BombGoesOffOnceDuringTheLevelCompleteBanner) {
    // The banner second updates bombs but sweeps nothing until the next level starts.
    auto& bomb = Make<objects::Bomb>("Bomb", KindBomb, {0, 1, 0});
    bomb.fuse = 0.01f;
    h.game().SetState(GameState::LevelComplete);
    h.game().SetStateDeadline(1e9f);
    h.RunFrames(5);
    EXPECT_EQ(List(KindBlast).size(), 1u);
    EXPECT_EQ(GamePlayed(), std::vector<int>{SoundExplosion});
}

TEST_F(ObjectsInPlay, InPlayABombAgainstAnEnemyLeavesADoughnutAndPoints) {
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    Make("Player", KindPlayer, {0, 0, -30});
    Make("RedTarget", KindEnemy, {10, 0, 0});
    Make("Bomb", KindBomb, {10, 0, 0.1f});
    h.game().SetState(GameState::Playing);
    h.RunFrames(1);
    EXPECT_TRUE(List(KindEnemy).empty());
    EXPECT_TRUE(List(KindBomb).empty());
    EXPECT_EQ(List(KindBlast).size(), 1u);
    EXPECT_EQ(List(KindCoin).size(), 1u);
    EXPECT_EQ(h.game().Play().GetTally().Score(), 100);
    h.RunFrames(7); // 0.28 s of clamped frames
    EXPECT_TRUE(List(KindBlast).empty());
}

} // namespace
