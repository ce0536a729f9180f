#include "ProbeObject.h"

namespace testing_support {

ProbeLog& Probes() {
    static ProbeLog log;
    return log;
}

namespace {
struct ProbeFactory : objects::GameObjectFactory {
    std::unique_ptr<objects::GameObject> Create(int id) override { return std::make_unique<ProbeObject>(id); }
};
} // namespace

void RegisterProbe() {
    datamod::FactoryRegistry::Get().Register("Probe", std::make_unique<ProbeFactory>());
    Probes() = ProbeLog{};
}

} // namespace testing_support
