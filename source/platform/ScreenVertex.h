// The vertex of everything drawn in screen pixels (images, panels, the cursor): pre-transformed
// position, a colour and one texture coordinate pair; with no texture bound only the colour
// shows.
#pragma once

#include "Color.h"
#include "Device.h"

#include <cstdint>

namespace platform {

struct ScreenVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

constexpr std::uint32_t ScreenVertexFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;

} // namespace platform
