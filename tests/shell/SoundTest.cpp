// The sound system on the silent backend, which records what was played.
#include "ScratchFolder.h"

#include "shell/SoundSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace shell;
namespace fs = std::filesystem;

namespace {

// The sounds are read as ..\media\audio\ from the game's folder.
class Sounds : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kept so that TearDown can put the folder back; the change comes before Init because the
        // sound paths are relative to the working folder.
        saved = fs::current_path();
        fs::current_path(std::string(VELTRANE_GAME_DIR));
        sound.Init(true);
    }
    void TearDown() override {
        sound.Close();
        fs::current_path(saved);
    }
    // Tests that expect an exact number of plays rely on SetUp's Init starting them with an empty
    // record.
    SoundSystem& sound = SoundSystem::Get();
    fs::path saved;
};

TEST_F(Sounds, TwoPlaysInOneFrameUseTwoChannels) {
    sound.Play(SoundLaser);
    // Read straight after each Play, because the next Play replaces the value.
    int first = sound.EffectChannel();
    sound.Play(SoundLaser);
    int second = sound.EffectChannel();
    EXPECT_GE(first, 0);
    EXPECT_NE(first, second);
    const auto& played = sound.Audio()->Played();
    // Fatal on a wrong count, so that played[1] below is never indexed out of range.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].channel, second);
    EXPECT_NE(played[0].file.find("Laser1.mp3"), std::string::npos);
}

TEST_F(Sounds, EachIndexPlaysItsFileAndTheMusicItsOwn) {
    // -1 stands for the music. The game's backslashes reach the backend as '/'.
    const struct {
        int index;
        const char* file;
    } sounds[] = {
        {0, "../media/audio/Laser1.mp3"},    {1, "../media/audio/Bounce2.mp3"},
        {2, "../media/audio/explosion.wav"}, {3, "../media/audio/coins1.mp3"},
        {4, "../media/audio/AILaser1.mp3"},  {-1, "../media/audio/city lights mix.mp3"},
    };
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.file);
        // The record grows over the whole loop, so each sound is checked as one entry more than
        // before: the fourth takes it from 3 to 4.
        const std::size_t before = sound.Audio()->Played().size();
        if (s.index < 0) {
            sound.StartMusic();
        } else {
            sound.Play(s.index);
        }
        // The file is there, so it is played; a missing one would stay silent.
        const auto& played = sound.Audio()->Played();
        ASSERT_EQ(played.size(), before + 1);
        EXPECT_EQ(played.back().file, s.file);
    }
}

TEST_F(Sounds, IndicesOutsideTheFiveDoNothing) {
    // The values just either side of the valid range 0 to 4.
    sound.Play(-1);
    sound.Play(5);
    EXPECT_TRUE(sound.Audio()->Played().empty());
    EXPECT_EQ(sound.EffectChannel(), -1);
}

TEST_F(Sounds, VolumeReachesMusicAndEffectsBeforeAndAfter) {
    sound.StartMusic();
    ASSERT_GE(sound.MusicChannel(), 0);
    sound.Play(SoundCoin);
    int early = sound.EffectChannel();
    // Set between two effects: the music and the coin are already on their channels and must
    // change, while the bounce must start at the new volume.
    sound.SetVolume(0.25f);
    sound.Play(SoundBounce);
    int late = sound.EffectChannel();
    EXPECT_FLOAT_EQ(sound.Audio()->ChannelVolume(sound.MusicChannel()), 0.25f);
    EXPECT_FLOAT_EQ(sound.Audio()->ChannelVolume(early), 0.25f);
    EXPECT_FLOAT_EQ(sound.Audio()->ChannelVolume(late), 0.25f);
    sound.StartMusic();
    // Music, coin and bounce make three; the second StartMusic adds no entry.
    EXPECT_EQ(sound.Audio()->Played().size(), 3u) << "the music starts once";
}

TEST_F(Sounds, EffectsNeverTakeTheMusicChannel) {
    sound.StartMusic();
    for (int i = 0; i < 100; ++i) {
        sound.Play(SoundLaser);
        // Checked after every play, and fatal, so the loop stops at the first effect that lands on
        // the music's channel.
        ASSERT_NE(sound.EffectChannel(), sound.MusicChannel());
    }
}

TEST(SoundsMissing, AMissingFolderLeavesEverySoundSilent) {
    // A working folder with nothing beside it: no ..\media\audio.
    testing_support::ScratchFolder scratch;
    // One level down, so that ".." is the scratch folder itself, which holds no media.
    fs::create_directories(scratch / "game");
    fs::path saved = fs::current_path();
    fs::current_path(scratch / "game");
    SoundSystem& sound = SoundSystem::Get();
    sound.Init(true);
    sound.Play(SoundExplosion);
    sound.StartMusic();
    EXPECT_TRUE(sound.Audio()->Played().empty());
    EXPECT_EQ(sound.EffectChannel(), -1);
    sound.Close();
    // Put back while scratch still exists, so that later tests don't start inside its folder.
    fs::current_path(saved);
}

} // namespace
