// The doughnut pickup: levels place them with "coin" entities and every destroyed object
// leaves one. It spins once a second until the player touches it.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class Coin : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "coin.X", scale 0.1.
    explicit Coin(int id, const MeshLoader& meshes = {});
    // Spins; the first player touching it collects it (one more doughnut, the doughnut sound)
    // and it is flagged for removal.
    void Update(PlayFrame& frame) override;

    float angle = 0; // radians about y, kept below one turn
};

} // namespace objects
