// A face polygon: ordered corners with texture coordinates, its plane and its texture id.
#pragma once

#include "Plane.h"
#include "Vector3.h"

#include <vector>

struct Vertex {
    Vector3 position;
    double u = 0.0;
    double v = 0.0;

    bool operator==(const Vertex&) const = default;
};

struct Polygon {
    std::vector<Vertex> vertices;
    Plane plane;
    int textureId = 0;
    // False when the last plane computation found no area (or fewer than three corners):
    // such a polygon still clips but is never written.
    bool planeValid = false;

    // Exact equality of corners, plane and texture: used to detect a needless split.
    bool SameShape(const Polygon& o) const {
        return vertices == o.vertices && plane == o.plane && textureId == o.textureId;
    }
};
