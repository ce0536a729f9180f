// The end of a level, placed by a "level_end" entity: touching it completes the level.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class Goal : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "sphere.X", scale 0.2.
    explicit Goal(int id, const MeshLoader& meshes = {});
    // Sets the level-complete state on every update in which the first player touches it.
    void Update(PlayFrame& frame) override;
};

} // namespace objects
