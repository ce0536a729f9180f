// Colours: packed 32-bit ARGB (as vertex colours and clear colours carry them) and
// floating-point RGBA (as materials carry them).
#pragma once

#include <cstdint>

namespace platform {

using Color = std::uint32_t;

constexpr Color MakeArgb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};

} // namespace platform
