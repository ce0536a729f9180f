// The red turret that levels place with "target" entities. It spins by framework time, so
// every red target of one spin mode shows the same angle.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class RedTarget : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "spikyball.X", scale 0.1, a random spin mode.
    explicit RedTarget(int id, const MeshLoader& meshes = {});
    // Rotation from the spin mode at the framework time as the angle.
    void Update(PlayFrame& frame) override;

    int spinMode = 0; // 0..6, see TargetSpin
};

} // namespace objects
