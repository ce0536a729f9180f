/*
 * Serves one millisecond clock from shared state: a virtual time that wins while set, the start of
 * a current hold, and the total of earlier holds.
 */
#include "Timer.h"

#include <chrono>
#include <optional>

namespace platform {

namespace {
std::optional<std::uint32_t> virtualMs;
std::uint32_t heldAway = 0;             // milliseconds of earlier holds, left out
std::optional<std::uint32_t> heldSince; // the steady clock when the current hold began

std::uint32_t SteadyMs() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}
} // namespace

std::uint32_t TimeMs() {
    if (virtualMs) {
        return *virtualMs;
    }
    // Held from steady 1000 to 1500, this reads 1000 throughout, then 1001 at steady 1501.
    return (heldSince ? *heldSince : SteadyMs()) - heldAway;
}

// Repeating a call changes nothing, so holds do not nest: one release ends them.
void HoldTime(bool hold) {
    if (hold && !heldSince) {
        heldSince = SteadyMs();
    } else if (!hold && heldSince) {
        heldAway += SteadyMs() - *heldSince;
        heldSince.reset();
    }
}

void SetVirtualTimeMs(std::uint32_t ms) {
    virtualMs = ms;
}
void ClearVirtualTime() {
    virtualMs.reset();
}

} // namespace platform
