#include "EditorGroups.h"

#include "EntityPairs.h"

#include <set>
#include <string>

namespace {

const std::string typeKey = "_tb_type";
const std::string layerType = "_tb_layer";
const std::string idKey = "_tb_id";
const std::string layerKey = "_tb_layer";
const std::string groupKey = "_tb_group";
const std::string omitKey = "_tb_layer_omit_from_export";
// The editor writes the mark as "1" and takes no other value for it.
const std::string omitValue = "1";

bool Names(const MapEntity& entity, const std::string& key, const std::set<std::string>& ids) {
    const std::string* value = EntityPairs::Value(entity, key);
    return value != nullptr && ids.count(*value) != 0;
}

} // namespace

bool EditorGroups::IsGroup(const MapEntity& entity) {
    return !entity.properties.empty() && entity.properties.front().value == groupClass;
}

std::vector<bool> EditorGroups::Omitted(const std::vector<MapEntity>& entities) {
    std::vector<bool> omitted(entities.size(), false);
    // Layers and groups are told apart by the key that points at them, so their ids are kept apart.
    std::set<std::string> layers;
    std::set<std::string> groups;
    // A member may come before what it belongs to; look again until nothing more is left out.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 1; i < entities.size(); ++i) {
            const MapEntity& entity = entities[i];
            if (omitted[i]) {
                continue;
            }
            const std::string* mark = EntityPairs::Value(entity, omitKey);
            const bool marked = IsGroup(entity) && mark != nullptr && *mark == omitValue;
            if (!marked && !Names(entity, layerKey, layers) && !Names(entity, groupKey, groups)) {
                continue;
            }
            omitted[i] = true;
            changed = true;
            const std::string* id = EntityPairs::Value(entity, idKey);
            if (IsGroup(entity) && id != nullptr) {
                const std::string* type = EntityPairs::Value(entity, typeKey);
                (type != nullptr && *type == layerType ? layers : groups).insert(*id);
            }
        }
    }
    return omitted;
}
