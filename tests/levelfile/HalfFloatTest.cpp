// Half floats of the light atlas: exact values, rounding, and the clamps that keep a baked
// sample finite.
#include "levelfile/HalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using levelfile::FloatToHalf;
using levelfile::HalfToFloat;

TEST(HalfFloat, KnownEncodings) {
    struct Case {
        float value;
        std::uint16_t half;
    };
    const Case cases[] = {
        {0.0f, 0x0000},
        {1.0f, 0x3c00},
        {0.5f, 0x3800},
        {2.0f, 0x4000},
        {-2.0f, 0xc000},
        {65504.0f, 0x7bff}, // the largest finite half
        {1e6f, 0x7bff},     // beyond it: clamped, not infinity
        {std::numeric_limits<float>::infinity(), 0x7bff},
        {std::nanf(""), 0x0000},         // not-a-number: no light
        {6.103515625e-05f, 0x0400},      // the smallest normal half
        {5.9604645e-08f, 0x0001},        // the smallest subnormal
        {2.9802322e-08f, 0x0000},        // half of it: ties to even, zero
        {1.0f + 1.0f / 2048.0f, 0x3c00}, // halfway between 1 and the next: even wins
        {1.0f + 3.0f / 2048.0f, 0x3c02}, // halfway above an odd one: rounds up
        {1.0f + 1.1f / 2048.0f, 0x3c01}, // past halfway: up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    }
}

// Every finite half decodes and encodes back to itself.
TEST(HalfFloat, EveryFiniteHalfRoundTrips) {
    for (std::uint32_t h = 0; h < 0x10000; ++h) {
        const auto half = static_cast<std::uint16_t>(h);
        if (((half >> 10) & 0x1f) == 0x1f) {
            continue; // infinities and not-a-number are never written
        }
        ASSERT_EQ(FloatToHalf(HalfToFloat(half)), half) << std::hex << h;
    }
}

} // namespace
