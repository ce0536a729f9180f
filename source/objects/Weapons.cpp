// The three weapons' fire: the gravity beam, the laser shot and the bomb throw.
#include "Collision.h"
#include "GameObject.h"
#include "Lasers.h"
#include "Projectile.h"
#include "World.h"

namespace objects {

using platform::Vec3;

namespace {

enum class Beam { Green, Red };

// Damages the nearest target of the kind (or bomb) along the ray, through walls; draws the
// beam from beside the holder to where the ray meets the level, with sparks at its end.
void LaserShot(PlayFrame& frame, GameObject& owner, const Vec3& direction, const Vec3& origin,
               ObjectKind targets, Beam colour) {
    World& world = *frame.world;
    if (GameObject* hit = PickObject(*world.Objects(targets), *world.Objects(KindBomb), &owner, direction,
                                     origin, nullptr)) {
        hit->TakeDamage(frame, 1.0f);
    }
    const Vec3 end = BeamEndPoint(frame.level, direction, origin);
    frame.Burst(colour == Beam::Green ? PlayEventKind::GreenSparks : PlayEventKind::RedSparks, end);
    // The beam starts a little right of and below the holder as the viewer sees it, for enemy
    // lasers too.
    const Vec3 start = origin + 0.2f * frame.viewerRight - 0.2f * frame.viewerUp;
    frame.Burst(colour == Beam::Green ? PlayEventKind::GreenBeam : PlayEventKind::RedBeam, start, end);
    frame.PlaySound(colour == Beam::Green ? SoundLaser : SoundEnemyLaser);
}

} // namespace

void Weapon::GravityBeam(PlayFrame& frame, const Vec3& direction, const Vec3& origin, Vec3& normal) {
    normal = RayLevelNormal(frame.level, origin, direction);
    frame.Burst(PlayEventKind::VeltSparks, origin, normal);
}

void Laser::Fire(PlayFrame& frame, GameObject& owner, const Vec3& direction, const Vec3& origin,
                 Vec3* normal) {
    if (normal) {
        GravityBeam(frame, direction, origin, *normal);
    } else {
        LaserShot(frame, owner, direction, origin, KindEnemy, Beam::Green);
    }
}

void EnemyLaser::Fire(PlayFrame& frame, GameObject& owner, const Vec3& direction, const Vec3& origin, Vec3*) {
    LaserShot(frame, owner, direction, origin, KindPlayer, Beam::Red);
}

void Projectile::Fire(PlayFrame& frame, GameObject&, const Vec3& direction, const Vec3& origin,
                      Vec3* normal) {
    if (normal) {
        GravityBeam(frame, direction, origin, *normal);
        return;
    }
    if (GameObject* bomb = frame.world->CreateObject("Bomb", KindBomb)) {
        bomb->position = origin;
        // Its up stays (0, 1, 0) whatever the thrower's is.
        for (RigidState& state : bomb->body.states) {
            state.velocity = 10.0f * direction;
        }
    }
    frame.PlaySound(SoundBounce);
}

} // namespace objects
