// Makes objects of one kind. Every kind has a nested Factory deriving from this; the registry
// that maps class names to factories lives with the level loader.
#pragma once

#include "MeshLoader.h"

#include <memory>

namespace objects {

class GameObject;

class GameObjectFactory {
  public:
    virtual ~GameObjectFactory() = default;
    // A new object of the factory's kind with that id, its mesh from `meshes`; the caller owns it.
    virtual std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) = 0;
};

} // namespace objects
