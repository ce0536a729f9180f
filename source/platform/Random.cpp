// A linear congruential generator returning the high 15 bits of its state: tiny, fast and
// identical on every platform, so a recorded run replays exactly.
#include "Random.h"

namespace platform {

namespace {
std::uint32_t state = 1;
}

int Rand() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void SeedRand(std::uint32_t value) {
    state = value;
}

std::uint32_t RandState() {
    return state;
}

} // namespace platform
