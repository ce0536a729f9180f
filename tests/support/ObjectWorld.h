// A World of a test's own whose objects get the shipped meshes, loaded on a null device: objects
// made through the factory have their real bounds, with no game around them. What their updates
// cause is in the World's play frame.
#pragma once

#include "objects/World.h"

#include "platform/Mesh.h"
#include "platform/NullDevice.h"
#include "platform/Replaceable.h"

#include <map>
#include <memory>
#include <string>

namespace testing_support {

class ObjectWorld {
  public:
    // Registers the game's object factories, fills the id pool and becomes the current World.
    ObjectWorld();
    objects::World& world() { return scoped.get(); }

  private:
    platform::Mesh* Load(const std::string& fileName);

    platform::NullDevice device{{64, 64}};
    std::map<std::string, std::unique_ptr<platform::Mesh>> meshes; // outlive the objects
    platform::ScopedCurrent<objects::World> scoped;
};

} // namespace testing_support
