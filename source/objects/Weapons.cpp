// The three weapons' fire: the gravity beam, the laser shot and the bomb throw.
#include "Collision.h"
#include "GameObject.h"
#include "Lasers.h"
#include "Projectile.h"

#include "objects/World.h"
#include "particles/LaserSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"
#include "shell/Game.h"
#include "shell/SoundSystem.h"

namespace objects {

using platform::Vec3;

namespace {

enum class Beam { Green, Red };

// Damages the nearest target of the kind (or bomb) along the ray, through walls; draws the
// beam from beside the holder to where the ray meets the level, with sparks at its end.
void LaserShot(GameObject& owner, const Vec3& direction, const Vec3& origin, ObjectKind targets,
               Beam colour) {
    objects::World& world = objects::World::Get();
    if (GameObject* hit = PickObject(*world.Objects(targets), *world.Objects(KindBomb), &owner, direction,
                                     origin, nullptr)) {
        hit->TakeDamage(1.0f);
    }
    shell::Game& game = shell::Game::Get();
    const Vec3 end = BeamEndPoint(world.Geometry(), direction, origin);
    (colour == Beam::Green ? game.GreenSparks() : game.RedSparks())
        .AddSystem(std::make_unique<particles::SparkSystem>(end));
    // The camera's right and up: the beam starts a little right of and below the holder as the
    // viewer sees it, for enemy lasers too.
    const platform::Matrix& view = game.GetCamera().view;
    const Vec3 right{view.m[0][0], view.m[1][0], view.m[2][0]};
    const Vec3 up{view.m[0][1], view.m[1][1], view.m[2][1]};
    const Vec3 start = origin + 0.2f * right - 0.2f * up;
    (colour == Beam::Green ? game.GreenLasers() : game.RedLasers())
        .AddSystem(std::make_unique<particles::LaserSystem>(start, end));
    shell::SoundSystem::Get().Play(colour == Beam::Green ? shell::SoundLaser : shell::SoundEnemyLaser);
}

} // namespace

void Weapon::GravityBeam(const Vec3& direction, const Vec3& origin, Vec3& normal) {
    normal = RayLevelNormal(objects::World::Get().Geometry(), origin, direction);
    shell::Game::Get().VeltSparkParticles().AddSystem(
        std::make_unique<particles::VeltSparkSystem>(origin, normal));
}

void Laser::Fire(GameObject& owner, const Vec3& direction, const Vec3& origin, Vec3* normal) {
    if (normal) {
        GravityBeam(direction, origin, *normal);
    } else {
        LaserShot(owner, direction, origin, KindEnemy, Beam::Green);
    }
}

void EnemyLaser::Fire(GameObject& owner, const Vec3& direction, const Vec3& origin, Vec3*) {
    LaserShot(owner, direction, origin, KindPlayer, Beam::Red);
}

void Projectile::Fire(GameObject&, const Vec3& direction, const Vec3& origin, Vec3* normal) {
    if (normal) {
        GravityBeam(direction, origin, *normal);
        return;
    }
    if (GameObject* bomb = objects::World::Get().CreateObject("Bomb", KindBomb)) {
        bomb->position = origin;
        // Its up stays (0, 1, 0) whatever the thrower's is.
        for (RigidState& state : bomb->body.states) {
            state.velocity = 10.0f * direction;
        }
    }
    shell::SoundSystem::Get().Play(shell::SoundBounce);
}

} // namespace objects
