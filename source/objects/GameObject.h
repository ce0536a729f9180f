// The base of every level object: mesh and bounds, the physics body, placement, health, the
// removal flag, the behaviour block and the id the World gave it. The World owns every
// object; an object never deletes itself, it sets `dead` and the World deletes it at the end
// of the frame.
#pragma once

#include "ObjectEffect.h"
#include "PhysicsBody.h"

#include "behaviour/BehaviourBlock.h"
#include "platform/Device.h"
#include "platform/Math.h"
#include "platform/Mesh.h"

#include <string>

namespace objects {

class GameObject {
  public:
    // Health 1, identity rotation, an initialised body with zero bounds, no mesh yet; the
    // behaviour block answers to the same id.
    explicit GameObject(int id);
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Per-frame behaviour: time is framework seconds, dt the clamped frame time.
    virtual void Update(double time, float dt) = 0;
    // Draws the mesh with the kind's effect, seen by the game's camera (nothing without a mesh
    // or an effect). The effect decides which parameters are set; see GameObject.cpp.
    virtual void Render(platform::Device& device, double time);
    // Takes the amount off health; at zero or below the object is destroyed: 100 points and a
    // doughnut where it was. Repeats on every call while health stays at or below zero.
    virtual void TakeDamage(float amount);

    // Measures the mesh: bounding sphere (mean of the vertex positions, largest distance from
    // it) and box into the body and both rigid states. Without a mesh, or when its vertices
    // cannot be read, the bounds stay zero.
    void ComputeMeshBounds();

    platform::Mesh* mesh = nullptr; // from the mesh cache, not owned; null if the file did not load
    ObjectEffect effect = ObjectEffect::None;
    PhysicsBody body;
    platform::Vec3 position;
    platform::Vec3 scale{1, 1, 1};
    platform::Matrix rotation = platform::Matrix::Identity();
    platform::Vec3 respawnPoint;
    platform::Vec3 goal;
    platform::Vec3 moveVelocity;
    float health = 1.0f;
    bool dead = false;
    int collisionClass = 0;
    behaviour::BehaviourBlock behaviour;
    bool opensDoors = false;
    const int id;

    // The object's world matrix: rotation, then scale, then translation.
    platform::Matrix WorldMatrix() const;

  protected:
    // The colour of the light shell that objects drawn with the goal effect show, and whether
    // their mesh's own texture and colours take part.
    virtual platform::Vec4 ShellColor() const { return {0.5f, 1.0f, 0.5f, 0.5f}; }
    virtual bool ShellUsesMaterials() const { return false; }
    // Takes the kind's mesh from the game's mesh cache ("meshes\" + fileName), its effect, and
    // measures the mesh.
    void UseMesh(const std::string& fileName, ObjectEffect kindEffect);
};

// The sphere test of pickups, the goal, bombs and blasts: each sphere centred on the object's
// position with radius scale.x times the mesh radius; spheres that just touch count.
bool Touches(const GameObject& a, const GameObject& b);

} // namespace objects
