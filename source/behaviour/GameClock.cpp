/*
 * Turns the platform's millisecond timer into seconds that stand still between ticks.
 */
#include "GameClock.h"

#include "platform/Timer.h"

namespace behaviour {

namespace {
GameClock* current = nullptr;
}

GameClock::GameClock() : start(platform::TimeMs()) {}

void GameClock::Tick() {
    TickAt(platform::TimeMs());
}

void GameClock::TickAt(std::uint32_t timerMs) {
    // Across the wrap, a start of 4294966796 and a reading of 500 still give 1000 ms.
    std::uint32_t diff = timerMs - start;
    now = static_cast<float>(diff) / 1000.0f;
}

GameClock* GameClock::Current() {
    return current;
}
void GameClock::SetCurrent(GameClock* clock) {
    current = clock;
}

} // namespace behaviour
