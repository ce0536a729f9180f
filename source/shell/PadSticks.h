// How the gamepad's sticks steer play: a dead zone in which a stick does nothing, then a response
// that rises from 0 at the dead zone's edge to 1 at full travel, squared, so that small pushes aim
// finely. The right stick turns and looks at a rate, unlike the mouse, which moves by counts; its
// rate is given here in the mouse's counts per frame that the player and the camera take.
#pragma once

#include <algorithm>
#include <cmath>

namespace shell {

// -1..1 in, -1..1 out; `deadZone` a part of the travel, 0..1.
inline float StickResponse(float value, float deadZone) {
    const float travel = std::abs(value);
    if (travel <= deadZone || deadZone >= 1) {
        return 0;
    }
    const float t = std::min(1.0f, (travel - deadZone) / (1 - deadZone));
    return std::copysign(t * t, value);
}

// A stick pushed fully turns the player half a turn a second (the player turns by counts times
// the frame's seconds times 0.6 radians) and tilts the view a third of a turn a second (the
// camera, by counts times seconds times 0.5).
inline constexpr float PadTurnCounts = 3.14159265f / 0.6f;
inline constexpr float PadLookCounts = 2.0943951f / 0.5f;

} // namespace shell
