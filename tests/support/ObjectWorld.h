// A World of a test's own whose objects get the shipped meshes (or those of a folder the test
// names), loaded on a null device: objects made through the factory have their real bounds,
// with no game around them. A play frame over that World is ready to hand to their updates;
// what they cause stays in it for the test to read.
#pragma once

#include "objects/PlayFrame.h"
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
    // Meshes come from meshFolder, or from the game's own when it is empty.
    explicit ObjectWorld(std::string meshFolder = {});
    objects::World& world() { return scoped.get(); }

    // Over world(), with no level, at time 0 and a step of 0.04 s.
    objects::PlayFrame frame;

  private:
    platform::Mesh* Load(const std::string& fileName);

    std::string meshFolder;
    platform::NullDevice device{{64, 64}};
    std::map<std::string, std::unique_ptr<platform::Mesh>> meshes; // outlive the objects
    platform::ScopedCurrent<objects::World> scoped;
};

} // namespace testing_support
