// The game's device parts in drawing order, each with the states it draws in. Device events go
// to every part in that order; a frame draws the parts whose states include the current one.
#pragma once

#include "GameState.h"

#include "platform/DevicePart.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace shell {

// A set of game states.
class StateSet {
  public:
    constexpr StateSet(std::initializer_list<GameState> states) {
        for (GameState s : states) {
            bits |= Bit(s);
        }
    }
    static constexpr StateSet All() {
        StateSet set{};
        set.bits = ~0u;
        return set;
    }
    constexpr bool Has(GameState s) const { return (bits & Bit(s)) != 0; }

  private:
    static constexpr std::uint32_t Bit(GameState s) { return 1u << static_cast<int>(s); }
    std::uint32_t bits = 0;
};

class DeviceParts {
  public:
    // Not owned; the part must outlive this list. Later parts draw over earlier ones.
    void Add(platform::DevicePart& part, StateSet drawIn);

    // Creates every part in order; stops at and returns the first failure.
    platform::Result Create(platform::Device& device);
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc);
    void Lost();
    // Every part, also those whose Create failed or never ran.
    void Destroy();
    void Render(platform::Device& device, GameState state, double time, float elapsed);

  private:
    struct Entry {
        platform::DevicePart* part;
        StateSet drawIn;
    };
    std::vector<Entry> parts;
};

} // namespace shell
