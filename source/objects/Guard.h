// The centre of a satellite cluster. Its orbiters shield it: damage reaches it only once none
// of its group is left. Its behaviour, not its own update, drives it.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class Guard : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "GuardMesh.X", scale 0.3.
    explicit Guard(int id, const MeshLoader& meshes = {});
    void Update(PlayFrame& frame) override;
    // The base rule when the satellite record counts no orbiter left, or when the guard
    // belongs to no satellite group at all; otherwise nothing happens.
    void TakeDamage(PlayFrame& frame, float amount) override;
};

} // namespace objects
