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
    // The line of the map text that opens the entity (its "{"): where warnings about it point.
    int line = 0;
    std::vector<Property> properties;
    std::vector<Polygon> polygons;
    // Only filled when the reader is asked to keep them: the leak check's solids, and the tests'
    // to compare the output with.
    std::vector<Brush> brushes;
};
