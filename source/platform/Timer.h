// The millisecond timer: a steady clock, wrapping like a 32-bit tick count. Under the
// framework's virtual clock it follows virtual time, so a replayed run sees the same values.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start; callers subtract in unsigned 32-bit arithmetic.
std::uint32_t TimeMs();
// While set, TimeMs returns this value; the framework sets it every frame of a virtual clock.
void SetVirtualTimeMs(std::uint32_t ms);
void ClearVirtualTime();
// While held, TimeMs stands at the value it had; released, it goes on from there, the held
// stretch left out for good. Virtual time is the framework's to hold.
void HoldTime(bool hold);

} // namespace platform
