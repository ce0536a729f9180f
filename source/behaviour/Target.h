// The red turrets' machine. Dormant for 2 s of game-clock time after it starts, then it hunts:
// every update it heads for the player when nothing blocks the way, otherwise for a point in
// front of a wall in a random direction, renewed when the wander timer all turrets share
// passes 5 s; and it fires its laser at a player within 4 units and in sight, at most once a
// second of framework time.
#pragma once

#include "StateMachine.h"

#include <limits>
#include <memory>

namespace objects {
class EnemyLaser;
}

namespace behaviour {

class Target : public StateMachine {
  public:
    static constexpr int TargetDormant = 0;
    static constexpr int TargetActive = 2;

    explicit Target(objects::GameObject* owner);
    ~Target() override;

    bool HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                     float dt) override;

    // The player's position when the player is in sight at any distance, else WanderPoint.
    platform::Vec3 ChooseDestination(const objects::PlayFrame& frame);
    // Adds the frame's framework elapsed time to the shared timer; when that reaches 5 it
    // takes 5 off and answers the wall point toward a random point of the level's space (the
    // random point itself when no wall lies that way); otherwise the current destination.
    platform::Vec3 WanderPoint(const objects::PlayFrame& frame);
    bool PlayerInRange(const objects::PlayFrame& frame) const;
    bool PlayerInSight(const objects::PlayFrame& frame) const;

    platform::Vec3 destination;
    std::unique_ptr<objects::EnemyLaser> weapon; // made when the machine starts
    // Framework seconds; it may fire at once.
    double nextFireTime = -std::numeric_limits<double>::infinity();

    // One for every turret of the process; never reset by the game.
    static inline float wanderTimer = 0;

  private:
    void Replan(const objects::PlayFrame& frame);
};

// Three values of (Rand() % 100) - 50: a point in -50..49 on each axis, in world coordinates.
platform::Vec3 RandomPoint();

} // namespace behaviour
