// A blue orbiter of a satellite cluster. It spins by framework time like the red turret;
// its walk around the guard is its behaviour's.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class BlueTarget : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "btarget.X", scale 0.1, a random spin mode.
    explicit BlueTarget(int id, const MeshLoader& meshes = {});
    // Rotation from the spin mode at the framework time as the angle.
    void Update(PlayFrame& frame) override;

    int spinMode = 0; // 0..6, see TargetSpin
};

} // namespace objects
