// One play frame as the objects and behaviours see it. In: what their updates read (the World,
// the level's polygons, the time, the viewer's axes, the developer keys). Out: what they cause,
// handed up to the game above them: bursts of particles, laser beams, sounds by index, points,
// doughnuts, the goal reached and the tutorial toggled, in the order they happened. The game
// fills the frame, hands it to every update and drains the list at fixed places of its frame
// into the particles, the sound, the score and its state.
//
// A burst's particles are made of numbers from the game's one random sequence, drawn when the
// burst starts. So that the sequence runs exactly as if the burst had been made where it
// happened (a replay depends on it), a burst takes its numbers out of the sequence at once and
// keeps where they begin; the game makes the particles from there when it drains the list.
#pragma once

#include "LevelPolygon.h"

#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace objects {

class World;

enum class PlayEventKind {
    Puff,        // a destroyed object or a bomb going off, at `at`
    GreenSparks, // where the player's laser meets the level, at `at`
    RedSparks,   // where an enemy's laser meets it
    GreenBeam,   // the player's laser from `at` to `to`
    RedBeam,     // an enemy's laser
    VeltSparks,  // the gravity beam at `at`, along the normal `to` it found
    Sound,       // sound `value` (see the Sound constants)
    Score,       // `value` points
    Doughnut,    // one doughnut collected
    GoalReached, // the player touched the goal
    Tutorial,    // the player asked for the tutorial pages to show or hide (F1)
};

struct PlayEvent {
    PlayEventKind kind = PlayEventKind::Sound;
    platform::Vec3 at;
    platform::Vec3 to;
    int value = 0;
    std::uint32_t random = 0; // a burst's: the state of the random sequence where its numbers begin
};

// The sounds the play frame plays, by index.
enum Sound : int { SoundLaser = 0, SoundBounce = 1, SoundExplosion = 2, SoundCoin = 3, SoundEnemyLaser = 4 };

class PlayFrame {
  public:
    PlayFrame() = default;
    // A frame over the World's objects and the level view it holds.
    explicit PlayFrame(World& world);

    // Every object alive; null only in a frame nothing is updated with.
    World* world = nullptr;
    // The current level's polygons for the ray and contact queries; empty without a level.
    LevelView level;
    // This frame's time step after the game's clamp.
    float dt = 0;
    // The camera's right and up this frame: beams start a little right of and below whoever
    // fires, as the viewer sees it.
    platform::Vec3 viewerRight{1, 0, 0};
    platform::Vec3 viewerUp{0, 1, 0};
    // The framework's clock as the enemies' fire intervals and the turrets' wander timer read it:
    // absolute seconds and this frame's elapsed time before the game clamps it. The game sets
    // them at the start of every frame; both stay 0 where no game runs.
    double time = 0;
    float frameElapsed = 0;
    // How many of the developer keys 1 and 2 are held: each makes every watcher pick a new
    // destination.
    int watcherKeysHeld = 0;

    // A burst of particles of a kind from Puff to VeltSparks; its random numbers are taken now.
    void Burst(PlayEventKind kind, const platform::Vec3& at, const platform::Vec3& to = {});
    void PlaySound(int index) { outbox.push_back({PlayEventKind::Sound, {}, {}, index}); }
    void AddScore(int points) { outbox.push_back({PlayEventKind::Score, {}, {}, points}); }
    void AddDoughnut() { outbox.push_back({PlayEventKind::Doughnut, {}, {}, 0}); }
    void ReachGoal() { outbox.push_back({PlayEventKind::GoalReached, {}, {}, 0}); }
    void ToggleTutorial() { outbox.push_back({PlayEventKind::Tutorial, {}, {}, 0}); }

    // What happened since the last drain, oldest first; the list is empty afterwards.
    std::vector<PlayEvent> Drain();
    const std::vector<PlayEvent>& Pending() const { return outbox; }

    // How many numbers of the random sequence a burst of the kind is made of when it starts.
    static int BurstDraws(PlayEventKind kind);

  private:
    std::vector<PlayEvent> outbox;
};

} // namespace objects
