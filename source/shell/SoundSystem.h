// The game's sounds: five effects played by index and a looping music track, read from
// "..\media\audio\" relative to the working folder. Started at device creation, closed at
// device destruction. Without an audio device the game runs silently.
#pragma once

#include <string>
#include <vector>

namespace shell {

enum SoundEffect : int {
    SoundLaser = 0,
    SoundBounce = 1,
    SoundExplosion = 2,
    SoundCoin = 3,
    SoundEnemyLaser = 4
};

class SoundSystem {
  public:
    static SoundSystem& Get();

    // Effect file names by index, and the music file.
    static const char* EffectFile(int index);
    static const char* MusicFile();

    // Plays effect 0..4 on a free channel; other indices and sounds that failed to load do
    // nothing audible.
    void Play(int index);
    // Every effect index played since the last call, in order (for tests and traces).
    std::vector<int> TakePlayed();

  private:
    std::vector<int> played;
};

} // namespace shell
