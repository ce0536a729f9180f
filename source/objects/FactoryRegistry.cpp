#include "FactoryRegistry.h"

namespace datamod {

void FactoryRegistry::Register(const std::string& name, std::unique_ptr<objects::GameObjectFactory> factory) {
    factories[name] = std::move(factory);
}

std::unique_ptr<objects::GameObject> FactoryRegistry::Create(const std::string& name, int id) const {
    auto it = factories.find(name);
    if (it == factories.end()) {
        return nullptr;
    }
    return it->second->Create(id);
}

} // namespace datamod
