/*
 * Keeps the guard's machine idle: enter and update are accepted in its one state, and messages
 * fall through to the shared global handler. Its destructor needs the guard's satellite record
 * still in the block, or no count is lowered.
 */
#include "SatelliteSphere.h"

#include "BehaviourBlock.h"
#include "Events.h"
#include "SatelliteRegistry.h"

#include "objects/GameObject.h"

namespace behaviour {

SatelliteSphere::~SatelliteSphere() {
    const SatelliteMember* self = BlockOf(*owner).satellite.get();
    if (!self) {
        return;
    }
    SatelliteRegistry::Get().SetGroupRemaining(*self, self->remaining - 1);
}

bool SatelliteSphere::HandleEvent(objects::PlayFrame&, int event, Message* message, int state, int substate,
                                  float) {
    if (state == -1) {
        return HandleGlobal(event, message);
    }
    return state == SatelliteIdle && substate < 0 && (event == EventEnter || event == EventUpdate);
}

} // namespace behaviour
