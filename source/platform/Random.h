// The game-wide random generator. Values run 0 to 32767, the range the game's arithmetic
// (value % 100 - 50 and the like) was tuned for; the C library's rand() on Linux goes to 2^31.
#pragma once

#include <cstdint>

namespace platform {

constexpr int RandMax = 32767;

// Next value in 0..RandMax.
int Rand();
// Restarts the sequence; the framework calls it with --seed (default 1).
void SeedRand(std::uint32_t value);
// Where the sequence stands: SeedRand(RandState()) changes nothing, so a value taken here lets
// numbers be drawn again later, exactly as they came.
std::uint32_t RandState();

} // namespace platform
