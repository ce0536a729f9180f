// The behaviour pass of a play frame: every enemy with a machine gets two update events and
// one mover step, then the messages that have come due are delivered.
#pragma once

namespace behaviour {

// Walks the World's enemy list in order; dt is the play frame's (clamped) time, given whole to
// both updates.
void UpdateBehaviours(float dt);

} // namespace behaviour
