// One face line of a brush as read from the map, already in world units and world axis order.
#pragma once

#include "Plane.h"
#include "Vector3.h"

#include <cstdint>

struct TextureAxis {
    Vector3 direction;
    double offset = 0.0;
};

struct Face {
    Plane plane;
    TextureAxis uAxis;
    TextureAxis vAxis;
    double uScale = 1.0;
    double vScale = 1.0;
    int textureId = 0;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
};
