// A door's settings, kept as the door's kind record. A door without one
// stays where it is.
#pragma once

#include "KindRecord.h"

#include "platform/Math.h"

namespace objects {

class DoorRecord : public KindRecord {
  public:
    int hinge = 0;               // 0 or 1: which way the door swings or slides
    int mode = 0;                // 0 swinging, 1 sliding; any other value keeps the door still
    float angle = -90.0f;        // degrees of swing; -90 is closed
    int open = 0;                // 1 while the player is near enough to open it
    platform::Vec3 restPosition; // the closed position; a sliding door uses only z
    int mount = 0;               // 0, 1 or 2: how the door model is turned into place
    bool reversed = false;       // a swinging door opens toward -180 instead of 0
};

} // namespace objects
