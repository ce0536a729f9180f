// Plane a*x + b*y + c*z + d = 0; points with a positive value lie in front.
#pragma once

#include "Vector3.h"

struct Plane {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;

    Vector3 Normal() const { return {a, b, c}; }
    double Value(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    bool operator==(const Plane&) const = default;
};
