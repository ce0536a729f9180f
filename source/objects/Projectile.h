// The player's bomb thrower: its plain fire throws a bomb along the aim at 10 units a second,
// its beam fire is the gravity beam.
#pragma once

#include "Weapon.h"

namespace objects {

class Projectile : public Weapon {
  public:
    // The third figure, like the first two, is kept and never read.
    Projectile(float power, int range, float fuse) : Weapon(power, range), fuse(fuse) {}
    void Fire(PlayFrame& frame, GameObject& owner, const platform::Vec3& direction,
              const platform::Vec3& origin, platform::Vec3* normal) override;
    std::string Name() const override { return "Bomb"; }

  private:
    [[maybe_unused]] float fuse;
};

} // namespace objects
