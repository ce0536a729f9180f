// An entity of the map: its key/value pairs in map order and, once its brushes are united, its polygons.
#pragma once

#include "Brush.h"
#include "Polygon.h"

#include <string>
#include <vector>

struct Property {
    std::string key;
    std::string value;
};

struct MapEntity {
    std::vector<Property> properties;
    std::vector<Polygon> polygons;
    // Only filled when the reader is asked to keep them (tests compare the output with the solids).
    std::vector<Brush> brushes;
};
