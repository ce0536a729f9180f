// What an exploding bomb leaves: a short-lived sphere that hurts every enemy inside it on each
// of its updates.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class Blast : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "sphere.X", scale 2, a quarter of a second to live.
    explicit Blast(int id, const MeshLoader& meshes = {});
    // 1.0 damage to every enemy it touches, then the lifetime runs down.
    void Update(PlayFrame& frame) override;

    float lifetime = 0.25f; // seconds left

  protected:
    // An orange shell over the sphere's own look.
    platform::Vec4 ShellColor() const override { return {1.0f, 0.5f, 0.0f, 0.5f}; }
    bool ShellUsesMaterials() const override { return true; }
};

} // namespace objects
