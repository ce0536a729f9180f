#include "HalfFloat.h"

#include <cmath>
#include <cstring>

namespace levelfile {

std::uint16_t FloatToHalf(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    // 65520 and above round past the largest finite half.
    if (magnitude >= 0x477ff000u) {
        return static_cast<std::uint16_t>(sign | 0x7bffu);
    }
    // Below half of the smallest subnormal half (2^-25) the value rounds to zero.
    if (magnitude < 0x33000000u) {
        return sign;
    }
    const int exponent = static_cast<int>(magnitude >> 23) - 127;
    std::uint32_t mantissa = (magnitude & 0x7fffffu) | 0x800000u;
    int shift = 0;
    std::uint32_t halfExponent = 0;
    if (exponent < -14) {
        // Subnormal: the half's exponent field is 0 and the mantissa carries the scale.
        shift = 13 + (-14 - exponent);
    } else {
        shift = 13;
        halfExponent = static_cast<std::uint32_t>(exponent + 15);
        mantissa &= 0x7fffffu;
    }
    std::uint32_t result = mantissa >> shift;
    const std::uint32_t remainder = mantissa & ((1u << shift) - 1);
    const std::uint32_t halfway = 1u << (shift - 1);
    if (remainder > halfway || (remainder == halfway && (result & 1u))) {
        ++result; // may carry into the exponent, which is the right answer
    }
    return static_cast<std::uint16_t>(sign | ((halfExponent << 10) + result));
}

float HalfToFloat(std::uint16_t half) {
    const float sign = (half & 0x8000u) ? -1.0f : 1.0f;
    const int exponent = (half >> 10) & 0x1f;
    const int mantissa = half & 0x3ff;
    if (exponent == 0) {
        return sign * std::ldexp(static_cast<float>(mantissa), -24);
    }
    if (exponent == 31) {
        return mantissa ? std::nanf("") : sign * INFINITY;
    }
    return sign * std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
}

} // namespace levelfile
