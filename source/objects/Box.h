// A crate. Registered with the factory although no level entity makes one; it cannot be
// destroyed.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class Box : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "Cube.X", scale 1, health 10.
    explicit Box(int id, const MeshLoader& meshes = {});
    void Update(PlayFrame& frame) override;
    // Boxes ignore damage, whatever the amount.
    void TakeDamage(PlayFrame& frame, float amount) override;
};

} // namespace objects
