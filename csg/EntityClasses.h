// The entity classes the game and lightbake make something of, as the compiler knows them, so that it can
// warn about a map the game would not play as drawn. The game keeps its own list beside its spawner
// (source/DataMod/EntityClasses.h): csg shares no code with the game, and a test holds the two
// lists equal.
#pragma once

#include <array>
#include <string>
#include <string_view>

class EntityClasses {
  public:
    static constexpr std::string_view world = "worldspawn";
    static constexpr std::string_view playerSpawn = "player_spawn";
    static constexpr std::string_view goal = "level_end";
    // Every class the game knows, in alphabetical order.
    static constexpr std::array<std::string_view, 8> known = {
        "coin", "info_null", "level_end", "light", "player_spawn", "target", "watcher", "worldspawn"};

    static bool IsKnown(std::string_view className);
    // The known classes for a message: "coin, info_null, ..., worldspawn".
    static std::string KnownList();
};
