// Start-up registration of the eleven object kinds with the factory registry.
#pragma once

namespace datamod {

// Registers "Box", "Player", "WatcherObj", "BlueTarget", "RedTarget", "Bomb", "DoorObj",
// "Guard", "Coin", "Goal" and "Blast", in that order, each with a new factory of its kind.
// Run once at program start, before any level loads; running it again replaces the factories
// with equal ones.
void RegisterObjectFactories();

} // namespace datamod
