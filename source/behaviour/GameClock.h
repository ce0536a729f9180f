// The time base of behaviour messages: seconds since the clock was made, advanced only by
// Tick, which the play frame calls. Lives from device creation to device destruction.
#pragma once

#include <cstdint>

namespace behaviour {

class GameClock {
  public:
    GameClock();
    // now = (timer - start) / 1000, the difference taken in unsigned 32-bit arithmetic so the
    // timer's wrap-around does not matter.
    void Tick();
    void TickAt(std::uint32_t timerMs);
    float Now() const { return now; }
    std::uint32_t Start() const { return start; }

    // The clock of the running game, or null outside device lifetime.
    static GameClock* Current();
    static void SetCurrent(GameClock* clock);

  private:
    std::uint32_t start;
    float now = 0;
};

} // namespace behaviour
