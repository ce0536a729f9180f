// The game's sounds: five effects played by index and a looping music track, read from
// "..\media\audio\" relative to the working folder. Started at device creation, closed at
// device destruction. Without an audio device the game runs silently.
#pragma once

#include "objects/PlayFrame.h"
#include "platform/Audio.h"
#include "platform/Replaceable.h"

#include <memory>
#include <vector>

namespace shell {

// The effects by index, as the play frame names them.
using SoundEffect = objects::Sound;
using objects::SoundBounce;
using objects::SoundCoin;
using objects::SoundEnemyLaser;
using objects::SoundExplosion;
using objects::SoundLaser;

class SoundSystem : public platform::Replaceable<SoundSystem> {
  public:
    static const char* EffectFile(int index);
    static const char* MusicFile();

    // Opens the audio device (or the silent backend) with 32 channels and loads every sound.
    // Never fails: a sound that does not load stays silent.
    void Init(bool silent = false);
    // Plays effect 0..4 on a free channel at the chosen volume; anything else does nothing.
    void Play(int index);
    // Starts the looping music once; later calls do nothing while it plays.
    void StartMusic();
    // 0..1: applies to the music, to the channel of every effect started so far and to every
    // effect started later.
    void SetVolume(float volume);
    float Volume() const { return volume; }
    // Holds every effect's channel where it is (the music plays on), or lets them go on.
    void PauseEffects(bool paused);
    void Update();
    void Close();

    platform::AudioSystem* Audio() const { return audio.get(); }
    int EffectChannel() const { return effectChannel; }
    int MusicChannel() const { return musicChannel; }

  private:
    // The sound of a file named from the working folder; -1, said once on standard error, when it
    // cannot be used.
    int Load(const char* file, bool loop);
    std::unique_ptr<platform::AudioSystem> audio;
    int effects[5] = {-1, -1, -1, -1, -1};
    int music = -1;
    int musicChannel = -1;
    int effectChannel = -1;
    float volume = 1.0f;
    std::vector<int> effectChannels; // channels that effects were started on
};

} // namespace shell
