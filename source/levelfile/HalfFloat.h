// IEEE 754 half precision (binary16), the light atlas's sample type: enough range for overbright
// light at six bytes a luxel, and a texture format every OpenGL 3.3 driver takes as it stands.
#pragma once

#include <cstdint>

namespace levelfile {

// Rounds to the nearest half (ties to even); values beyond the largest finite half (65504)
// become that largest value, not infinity, and not-a-number becomes 0, so a baked atlas never
// holds a sample a shader would spread.
std::uint16_t FloatToHalf(float value);

float HalfToFloat(std::uint16_t half);

} // namespace levelfile
