// What a holder fires: the player's laser and bomb thrower, the enemies' laser. A weapon has
// no ammunition, cool-down or state of its own; the holder decides when to fire.
#pragma once

#include "platform/Math.h"

#include <string>

namespace objects {

class GameObject;
class PlayFrame;

class Weapon {
  public:
    // Two figures every weapon is made with; nothing reads them.
    Weapon(float power, int range) : power(power), range(range) {}
    virtual ~Weapon() = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;

    // The owner fires from origin along direction (any length) in the frame, which gets the
    // shot's beam, sparks and sound; the owner is never hit by its own shot. With a normal
    // output the player's weapons fire the gravity beam instead and store the normal of the
    // wall it meets, or (0, 0, 0).
    virtual void Fire(PlayFrame& frame, GameObject& owner, const platform::Vec3& direction,
                      const platform::Vec3& origin, platform::Vec3* normal) = 0;
    // "Laser" or "Bomb": the HUD tells the player's weapons apart by it.
    virtual std::string Name() const = 0;

  protected:
    // The gravity beam of the player's weapons: the normal of the nearest wall facing the ray
    // within 100 units into *normal, and the veltspark burst at the origin.
    static void GravityBeam(PlayFrame& frame, const platform::Vec3& direction, const platform::Vec3& origin,
                            platform::Vec3& normal);

  private:
    [[maybe_unused]] float power;
    [[maybe_unused]] int range;
};

} // namespace objects
