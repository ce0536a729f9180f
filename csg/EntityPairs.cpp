/*
 * Scans an entity's pairs from the front, so the first of two equal keys wins, and parses a point
 * entity's origin on top of that lookup.
 */
#include "EntityPairs.h"

#include <cmath>
#include <cstdlib>

const std::string* EntityPairs::Value(const MapEntity& entity, const std::string& key) {
    for (const Property& property : entity.properties) {
        if (property.key == key) {
            return &property.value;
        }
    }
    return nullptr;
}

std::optional<Vector3> EntityPairs::PointOrigin(const MapEntity& entity) {
    const std::string* text = Value(entity, "origin");
    if (text == nullptr || !entity.brushes.empty() || !entity.polygons.empty()) {
        return std::nullopt;
    }
    double values[3];
    const char* at = text->c_str();
    for (double& value : values) {
        char* end = nullptr;
        value = std::strtod(at, &end);
        // When no number can be read, end stays at the start of the text. strtod also accepts
        // "inf" and "nan", which are refused here; text after the third number is ignored.
        if (end == at || !std::isfinite(value)) {
            return std::nullopt;
        }
        at = end;
    }
    return Vector3{values[0], values[1], values[2]};
}
