#include "Player.h"

#include "Collision.h"
#include "Lasers.h"
#include "Projectile.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace objects {

using platform::Vec3;

std::unique_ptr<GameObject> Player::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<Player>(id, meshes);
}

Player::Player(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("cylinder.X", ObjectEffect::BasicLighting, meshes);
    position = {};
    scale = {1, 1.6f, 1};
    health = 100.0f;
    body.mass = 100.0f;
    weapons.push_back(std::make_unique<Laser>(1.0f, 98));
    weapons.push_back(std::make_unique<Projectile>(1.0f, 98, 1.0f));
}

void Player::Update(PlayFrame&) {}

void Player::Control(PlayFrame& frame, const PlayerControls& c, const PlayerView& view) {
    using platform::Normalize;
    const float dt = frame.dt;
    PhysicsBody& b = body;
    // 1. Orientation: while the view turns to a new floor the mouse does not turn the player.
    const bool turning = b.upBlend < 1;
    Vec3 g;
    if (b.upBlend < 1) {
        b.upBlend = std::min(b.upBlend + dt, 1.0f);
        g = Normalize(b.upBlend * b.up + (1 - b.upBlend) * b.previousUp);
        b.forward = Normalize(b.forward);
        if (b.upBlend >= 1) {
            b.previousUp = b.up;
            b.previousForward = b.forward;
        }
    } else {
        g = b.up;
        const float yaw = c.mouseDx * dt * YawFactor;
        b.forward = platform::TransformNormal(b.forward, platform::MatrixRotationAxis(g, yaw));
        b.right = platform::Cross(g, b.forward);
        g = Normalize(g);
        b.right = Normalize(b.right);
        b.forward = Normalize(b.forward);
    }
    // 2. Walking speed does not carry over: only the motion along up stays.
    b.velocity = b.up * platform::Dot(b.velocity, b.up);
    bool moved = false;
    if (c.jump && b.onGround) {
        b.velocity += JumpSpeed * g;
        moved = true;
    }
    // While the view turns (its last frame too), `right` is still the old floor's and may point along the new
    // up; walking then keeps to the new floor, or a held strafe key would add speed along up every frame,
    // which the next frame keeps, and carry the player away from any floor.
    auto walk = [&](const Vec3& direction) {
        b.velocity += turning ? direction - b.up * platform::Dot(direction, b.up) : direction;
        moved = true;
    };
    if (c.left) {
        walk(-WalkSpeed * b.right);
    } else if (c.right) {
        walk(WalkSpeed * b.right);
    }
    if (c.forward) {
        walk(WalkSpeed * b.forward);
    } else if (c.back) {
        walk(-WalkSpeed * b.forward);
    }
    if (c.crouchPressed) {
        scale = {1, 1, 1};
    } else if (c.crouchReleased) {
        scale = {1, 1.6f, 1};
    }
    if (moved) {
        moveVelocity = b.velocity;
    }
    if (c.firePressed) {
        weapons[currentWeapon]->Fire(frame, *this, view.aim, position, nullptr);
    }
    if (c.beamPressed) {
        Vec3 n;
        weapons[currentWeapon]->Fire(frame, *this, view.aim, position, &n);
        TurnGravity(n, view);
    }
    b.onGround = false;
    if (c.killPressed || health <= 0) {
        dead = true;
        health = 0;
    }
    if (c.tutorialPressed) {
        frame.ToggleTutorial();
    }
}

void Player::TurnGravity(const Vec3& n, const PlayerView& view) {
    PhysicsBody& b = body;
    const float cosine = platform::Dot(n, b.up);
    const bool none = n.x == 0 && n.y == 0 && n.z == 0;
    // Floors and ceilings (within the floor limit of up) and empty space change nothing.
    if (none || !(cosine > -FloorLimit && cosine < FloorLimit)) {
        return;
    }
    // The up the camera shows now, where the new turn starts from.
    b.previousUp = b.upBlend * b.up + (1 - b.upBlend) * b.previousUp;
    b.upBlend = 0;
    const Vec3 newUp = view.orientationMode == 1 ? -view.aim : n;
    b.up = newUp;
    b.previousForward = b.forward;
    b.forward = platform::Cross(b.right, b.up);
    // A new up along `right` leaves no walking direction across it: keep the old forward's
    // part that lies on the new floor instead.
    if (platform::Length(b.forward) < 1e-4f) {
        b.forward = platform::Normalize(b.previousForward - b.up * platform::Dot(b.previousForward, b.up));
    }
    if (view.bombs) {
        for (auto& bomb : *view.bombs) {
            if (platform::Length(bomb->position - position) < BombReach) {
                bomb->body.up = newUp;
            }
        }
    }
}

void Player::MotionStep(LevelView level, ObjectList& players, float dt) {
    Player* player = nullptr;
    for (auto& o : players) {
        const GameObject& object = *o;
        if (typeid(object) == typeid(Player)) {
            player = static_cast<Player*>(o.get());
            break;
        }
    }
    if (!player) {
        return;
    }
    PhysicsBody& b = player->body;
    b.force = b.mass * (-Gravity * b.up);
    LevelContactPass(level, *player);
    b.acceleration = b.force * (1 / b.mass);
    b.velocity += b.acceleration * dt;
    SweptMove(level, *player, dt);
}

void Player::SelectNextWeapon() {
    currentWeapon = (currentWeapon + 1) % weapons.size();
}

void Player::SelectPreviousWeapon() {
    currentWeapon = (currentWeapon + weapons.size() - 1) % weapons.size();
}

} // namespace objects
