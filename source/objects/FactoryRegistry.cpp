/*
 * Maps names to the factories it owns and hands each creation to the one found, so a name must be
 * registered before Create yields an object.
 */
#include "FactoryRegistry.h"

namespace objects {

void FactoryRegistry::Register(const std::string& name, std::unique_ptr<GameObjectFactory> factory) {
    factories[name] = std::move(factory);
}

std::unique_ptr<GameObject> FactoryRegistry::Create(const std::string& name, int id,
                                                    const MeshLoader& meshes) const {
    auto it = factories.find(name);
    if (it == factories.end()) {
        return nullptr;
    }
    return it->second->Create(id, meshes);
}

} // namespace objects
