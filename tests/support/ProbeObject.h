// A test object kind: records its updates and its destruction, so tests can see the order in
// which the World and the frame loop treat objects.
#pragma once

#include "DataMod/FactoryRegistry.h"
#include "objects/GameObject.h"

#include <vector>

namespace testing_support {

struct ProbeLog {
    std::vector<int> destroyedIds;
    std::vector<float> updateDts;
    std::vector<int> updatedIds;
};

ProbeLog& Probes();

class ProbeObject : public objects::GameObject {
  public:
    explicit ProbeObject(int id) : GameObject(id) {}
    ~ProbeObject() override { Probes().destroyedIds.push_back(id); }
    void Update(double, float dt) override {
        Probes().updateDts.push_back(dt);
        Probes().updatedIds.push_back(id);
    }
};

// Registers "Probe" with the factory registry and clears the log.
void RegisterProbe();

} // namespace testing_support
