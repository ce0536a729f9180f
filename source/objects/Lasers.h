// The laser weapons: the player's green laser (its plain fire shoots enemies, its beam fire is
// the gravity beam) and the turrets' and orbiters' red laser, which shoots the player.
#pragma once

#include "Weapon.h"

namespace objects {

class Laser : public Weapon {
  public:
    using Weapon::Weapon;
    void Fire(PlayFrame& frame, GameObject& owner, const platform::Vec3& direction,
              const platform::Vec3& origin, platform::Vec3* normal) override;
    std::string Name() const override { return "Laser"; }
};

class EnemyLaser : public Weapon {
  public:
    using Weapon::Weapon;
    // Always the red shot; a normal output is left untouched.
    void Fire(PlayFrame& frame, GameObject& owner, const platform::Vec3& direction,
              const platform::Vec3& origin, platform::Vec3* normal) override;
    std::string Name() const override { return "Laser"; }
};

} // namespace objects
