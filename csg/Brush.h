// A convex brush: its polygons (one per face at first) and the box around their corners.
#pragma once

#include "Polygon.h"
#include "Vector3.h"

#include <vector>

struct Brush {
    Vector3 minimum;
    Vector3 maximum;
    std::vector<Polygon> polygons;
};
