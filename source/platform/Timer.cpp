#include "Timer.h"

#include <chrono>
#include <optional>

namespace platform {

namespace {
std::optional<std::uint32_t> virtualMs;
}

std::uint32_t TimeMs() {
    if (virtualMs) {
        return *virtualMs;
    }
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}

void SetVirtualTimeMs(std::uint32_t ms) {
    virtualMs = ms;
}
void ClearVirtualTime() {
    virtualMs.reset();
}

} // namespace platform
