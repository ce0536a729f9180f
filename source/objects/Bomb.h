// A bomb thrown by the player: it goes off on touching an enemy or when its fuse runs out,
// leaving a blast where it was.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class Bomb : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "sphere.X", scale 0.2, a fuse of one second.
    explicit Bomb(int id, const MeshLoader& meshes = {});
    // Touching any enemy explodes the bomb once and the fuse does not burn in that update;
    // otherwise the fuse burns and, once out, the bomb explodes with the explosion sound. A bomb
    // that has gone off does nothing more until the World removes it.
    void Update(PlayFrame& frame) override;
    // A blast at the bomb's position; the bomb is flagged for removal.
    void Explode(PlayFrame& frame);

    float fuse = 1.0f; // seconds left
};

} // namespace objects
