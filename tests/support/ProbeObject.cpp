/*
 * Keeps one log for the whole process, to which probes add their updates and deletions and from
 * which tests read them.
 */
#include "ProbeObject.h"

#include "objects/World.h"

namespace testing_support {

ProbeLog& Probes() {
    static ProbeLog log;
    return log;
}

ProbeObject::~ProbeObject() {
    ProbeLog& log = Probes();
    log.destroyedIds.push_back(id);
    // The current World is looked up only when a test asks for it; otherwise a probe's deletion
    // ends here.
    if (!log.watchLists) {
        return;
    }
    ListsSeen seen;
    seen.id = id;
    objects::World& world = objects::World::Get();
    for (int kind = 0; kind < objects::KindCount; ++kind) {
        for (const auto& object : *world.Objects(kind)) {
            if (!object) {
                // Empty entries are sorted out first, as the last branch reads the object's id.
                // The probe knows itself by address, so another object with the same id would
                // still be listed.
                ++seen.emptyEntries;
            } else if (object.get() == this) {
                ++seen.selfEntries;
            } else {
                seen.ids.push_back(object->id);
            }
        }
    }
    log.listsSeen.push_back(std::move(seen));
}

namespace {
struct ProbeFactory : objects::GameObjectFactory {
    std::unique_ptr<objects::GameObject> Create(int id, const objects::MeshLoader&) override {
        return std::make_unique<ProbeObject>(id);
    }
};
} // namespace

void RegisterProbe() {
    objects::FactoryRegistry::Get().Register("Probe", std::make_unique<ProbeFactory>());
    // A fresh log also turns watchLists off, so a test must set it after this call.
    Probes() = ProbeLog{};
}

} // namespace testing_support
