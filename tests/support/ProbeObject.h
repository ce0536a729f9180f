// A test object kind: records its updates and its destruction, so tests can see the order in
// which the World and the frame loop treat objects, and what the World's lists hold while a
// probe is being deleted.
#pragma once

#include "objects/FactoryRegistry.h"
#include "objects/GameObject.h"

#include <vector>

namespace testing_support {

// What a probe's destructor found when it walked the current World's six lists.
struct ListsSeen {
    int id = -1;          // the probe being deleted
    int emptyEntries = 0; // list entries holding no object
    int selfEntries = 0;  // list entries still holding the probe itself
    std::vector<int> ids; // the ids still listed, kind by kind, in list order
};

struct ProbeLog {
    std::vector<int> destroyedIds;
    std::vector<float> updateDts;
    std::vector<int> updatedIds;
    // Set by a test to have every probe walk World::Get()'s lists in its destructor.
    bool watchLists = false;
    std::vector<ListsSeen> listsSeen;
};

ProbeLog& Probes();

class ProbeObject : public objects::GameObject {
  public:
    explicit ProbeObject(int id) : GameObject(id) {}
    ~ProbeObject() override;
    void Update(objects::PlayFrame& frame) override {
        Probes().updateDts.push_back(frame.dt);
        Probes().updatedIds.push_back(id);
    }
};

// Registers "Probe" with the factory registry and clears the log.
void RegisterProbe();

} // namespace testing_support
