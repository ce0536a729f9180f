// The base of every level object: mesh and bounds, the physics body, placement, health, the
// removal flag, the behaviour block and the id the World gave it. The World owns every
// object; an object never deletes itself, it sets `dead` and the World deletes it at the end
// of the frame.
#pragma once

#include "Behaviour.h"
#include "KindRecord.h"
#include "MeshLoader.h"
#include "ObjectEffect.h"
#include "PhysicsBody.h"
#include "PlayFrame.h"

#include "platform/Device.h"
#include "platform/Effect.h"
#include "platform/Math.h"
#include "platform/Mesh.h"

#include <memory>
#include <string>

namespace objects {

class GameObject {
  public:
    // Health 1, identity rotation, an initialised body with zero bounds, no mesh yet, no
    // behaviour yet.
    explicit GameObject(int id);
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Per-frame behaviour, with the frame's time and step; what it causes goes into the frame.
    virtual void Update(PlayFrame& frame) = 0;
    // Draws the mesh with the effect the scene gives for the object's kind (`fx`, null: nothing
    // is drawn, nor without a mesh), seen through the camera's view and projection. The effect
    // decides which parameters are set; see GameObject.cpp.
    virtual void Render(platform::Device& device, double time, platform::Effect* fx,
                        const platform::Matrix& view, const platform::Matrix& projection);
    // Takes the amount off health; at zero or below the object is destroyed: 100 points and a
    // doughnut where it was. Repeats on every call while health stays at or below zero.
    virtual void TakeDamage(PlayFrame& frame, float amount);

    // Measures the mesh: bounding sphere (mean of the vertex positions, largest distance from
    // it) and box into the body and both rigid states. Without a mesh, or when its vertices
    // cannot be read, the bounds stay zero.
    void ComputeMeshBounds();

    platform::Mesh* mesh = nullptr;           // from the mesh cache, not owned; null if the file did not load
    ObjectEffect effect = ObjectEffect::None; // which of the scene's effects draws the mesh
    PhysicsBody body;                         // bounds of the mesh and the rigid-body states
    platform::Vec3 position;                  // world units, y up
    platform::Vec3 scale{1, 1, 1};            // per axis; x also scales the touch sphere
    platform::Matrix rotation = platform::Matrix::Identity(); // orientation, applied before scale
    platform::Vec3 respawnPoint; // where the player is put back (P); set when the level places it
    platform::Vec3 goal;         // a point behaviours steer around (a guard's orbit centre, ...)
    platform::Vec3 moveVelocity; // the player's velocity after its last movement input
    float health = 1.0f;         // at 0 or below TakeDamage destroys the object
    bool dead = false;      // never cleared once set; updated and drawn until the World's sweep deletes it
    int collisionClass = 0; // 2: the rigid-body world leaves the body's placement alone; others: no meaning
    // What drives the object: made by the behaviours on first use, deleted with the object.
    mutable std::unique_ptr<Behaviour> behaviour;
    std::unique_ptr<KindRecord> kindRecord; // null unless the object's kind keeps one
    bool shielded = false;                  // a guard whose orbiters still circle it takes no damage
    bool opensDoors = false;                // doors open when this object comes near (the player)
    const int id;                           // the World's id, unique among living objects

    // The object's world matrix: rotation, then scale, then translation.
    platform::Matrix WorldMatrix() const;

  protected:
    // The colour of the light shell that objects drawn with the goal effect show, and whether
    // their mesh's own texture and colours take part.
    virtual platform::Vec4 ShellColor() const { return {0.5f, 1.0f, 0.5f, 0.5f}; }
    virtual bool ShellUsesMaterials() const { return false; }
    // Takes the kind's mesh from the loader (none without one), its effect, and measures the
    // mesh.
    void UseMesh(const std::string& fileName, ObjectEffect kindEffect, const MeshLoader& meshes);
};

// The sphere test of pickups, the goal, bombs and blasts: each sphere centred on the object's
// position with radius scale.x times the mesh radius; spheres that just touch count.
bool Touches(const GameObject& a, const GameObject& b);

} // namespace objects
