// The behaviour pass of a play frame: every enemy with a machine gets two update events and
// one mover step, then the messages that have come due are delivered.
#pragma once

namespace objects {
class PlayFrame;
}

namespace behaviour {

// Walks the frame's World's enemy list in order; the frame's (clamped) step is given whole to
// both updates.
void UpdateBehaviours(objects::PlayFrame& frame);

} // namespace behaviour
