// What every game object carries for its behaviour: the records that behaviours and single
// kinds keep about it, and the id their messages use. The block owns every record it holds;
// they go with the object.
#pragma once

#include "KindRecord.h"
#include "SatelliteMember.h"

#include <memory>

namespace behaviour {

class BehaviourBlock {
  public:
    float lastDt = 0;                           // dt of the latest behaviour pass that updated the object
    float orbitAngle = 0;                       // start angle of an orbiter
    std::unique_ptr<SatelliteMember> satellite; // null unless the object is in a satellite group
    std::unique_ptr<KindRecord> kindRecord;     // null unless the object's kind keeps one
    int ownerId = 0;                            // the object's id in the World
};

} // namespace behaviour
