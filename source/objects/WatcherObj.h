// A small flocking enemy. Everything it does runs in its behaviour, not in its own update.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class WatcherObj : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "watcher.x", scale 1.
    explicit WatcherObj(int id, const MeshLoader& meshes = {});
    void Update(PlayFrame& frame) override;
};

} // namespace objects
