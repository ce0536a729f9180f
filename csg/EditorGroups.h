// Groups and layers as TrenchBroom saves them. Every group, and every layer but the default one,
// is a "func_group" entity that holds its own brushes and names itself with "_tb_id"; an entity,
// group or layer member names what it belongs to with "_tb_layer" or "_tb_group". Those brushes
// are world brushes the designer has put together, so the reader takes them into the world. A
// func_group marked "_tb_layer_omit_from_export" "1" is left out of the level, with everything
// that belongs to it.
#pragma once

#include "MapEntity.h"

#include <string_view>
#include <vector>

class EditorGroups {
  public:
    static constexpr std::string_view groupClass = "func_group";

    // True for a func_group: its class, the value of its first pair, is groupClass.
    static bool IsGroup(const MapEntity& entity);
    // For every entity, whether the level leaves it out: each func_group marked to be omitted and
    // every entity that belongs to one, directly or through the groups inside it, wherever they
    // stand in the map. The first entity, the world, is never left out.
    static std::vector<bool> Omitted(const std::vector<MapEntity>& entities);
};
