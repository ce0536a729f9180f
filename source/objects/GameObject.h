// The base of every level object: placement, health, the removal flag and the id the World
// gave it. The World owns every object; an object never deletes itself, it sets `dead`.
#pragma once

#include "platform/Device.h"
#include "platform/Math.h"
#include "platform/Mesh.h"

namespace objects {

class GameObject {
  public:
    explicit GameObject(int id) : id(id) {}
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Per-frame behaviour: time is framework seconds, dt the clamped frame time.
    virtual void Update(double time, float dt) = 0;
    virtual void Render(platform::Device& device, double time);
    virtual void TakeDamage(float amount);

    platform::Mesh* mesh = nullptr; // from the mesh cache, not owned
    platform::Vec3 position;
    platform::Vec3 scale{1, 1, 1};
    platform::Matrix rotation = platform::Matrix::Identity();
    platform::Vec3 respawnPoint;
    platform::Vec3 goal;
    platform::Vec3 moveVelocity;
    float health = 1.0f;
    bool dead = false;
    int collisionClass = 0;
    bool opensDoors = false;
    const int id;
};

} // namespace objects
