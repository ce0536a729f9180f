// What the game will make of a map's entities, checked where the compiler can still point at them:
// a level without a player_spawn or a level_end, more than one player_spawn, classes the game makes
// nothing of, and point entities inside a world brush or beyond the world's box. Warnings only:
// the level is written as drawn, and the leak check runs after them as before.
#pragma once

#include "MapEntity.h"

#include <string>
#include <vector>

struct EntityWarning {
    // The map's line the warning points at: the opening "{" of the entity it is about, the
    // world's for what the whole map lacks.
    int line = 0;
    std::string text;
};

class EntityCheck {
  public:
    // The warnings in the order of their lines (what the map lacks first, at the world's line).
    // `entities` as the reader leaves them, with the world's brushes kept (MapReader::Options::
    // keepBrushes); without them no entity is placed against the world.
    static std::vector<EntityWarning> Find(const std::vector<MapEntity>& entities);
};
