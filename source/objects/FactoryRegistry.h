// Creating objects by class name: one factory per object kind, kept in a program-wide
// registry keyed by the exact, case-sensitive class name.
#pragma once

#include "GameObject.h"
#include "GameObjectFactory.h"

#include "platform/Replaceable.h"

#include <map>
#include <memory>
#include <string>

namespace objects {

class FactoryRegistry : public platform::Replaceable<FactoryRegistry> {
  public:
    // Stores the factory under the name, replacing one registered before.
    void Register(const std::string& name, std::unique_ptr<GameObjectFactory> factory);
    // Null, constructing nothing, when the name is not registered.
    std::unique_ptr<GameObject> Create(const std::string& name, int id, const MeshLoader& meshes = {}) const;
    bool Has(const std::string& name) const { return factories.count(name) != 0; }
    void Unregister(const std::string& name) { factories.erase(name); }

  private:
    std::map<std::string, std::unique_ptr<GameObjectFactory>> factories;
};

} // namespace objects
