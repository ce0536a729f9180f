/*
 * Finds the nearest surface along a line of sight and builds the matrix that lays a flat decal on
 * it. PlaceReticle hands one ReticlePlacement through the polygon test and then the sphere test
 * for each list; its distance starts very large and shrinks with each accepted hit, so a later
 * test can only replace a hit with a nearer one. ReticleMatrix turns the finished placement into a
 * world transform and keeps no state.
 */
#include "ReticlePlacement.h"

#include "objects/GameObject.h"

#include <cmath>

namespace render {

using platform::Dot;
using platform::Vec3;

namespace {

// Lifts the decal off the surface so the depth of the surface itself cannot hide it.
constexpr float Lift = 0.01f;

Vec3 Corner(const objects::LevelPolygon& polygon, std::size_t i) {
    const objects::LevelVertex& v = polygon.vertices[i];
    return {v.x, v.y, v.z};
}

// Whether p lies in one of the polygon's fan triangles (first corner, j - 1, j), edges included.
bool InFan(const objects::LevelPolygon& polygon, const Vec3& p) {
    const Vec3 first = Corner(polygon, 0);
    const Vec3 w = p - first;
    for (std::size_t j = 2; j < polygon.vertices.size(); ++j) {
        const Vec3 e1 = Corner(polygon, j - 1) - first;
        const Vec3 e2 = Corner(polygon, j) - first;
        const float d11 = Dot(e1, e1), d22 = Dot(e2, e2), d12 = Dot(e1, e2);
        const float d1w = Dot(e1, w), d2w = Dot(e2, w);
        // Solves p = first + u e1 + t e2. With e1 = (1, 0, 0), e2 = (0, 1, 0) and w = (0.25, 0.5,
        // 0), den is 1, u is 0.25 and t is 0.5; their sum 0.75 puts p inside.
        const float den = d11 * d22 - d12 * d12;
        const float u = (d22 * d1w - d12 * d2w) / den;
        const float t = (d11 * d2w - d1w * d12) / den;
        if (u >= 0 && t >= 0 && u + t <= 1) {
            return true;
        }
    }
    return false;
}

void TestPolygons(objects::LevelView level, const Vec3& eye, const Vec3& aim, ReticlePlacement& out) {
    for (const objects::LevelPolygon& polygon : level) {
        const Vec3 n{polygon.plane[0], polygon.plane[1], polygon.plane[2]};
        const float s = Dot(n, aim);
        if (s >= -0.001f && s <= 0.001f) {
            continue;
        }
        // From n . (eye + aim t) + plane[3] = 0. For n = (0, 0, -1), plane[3] = 5, the eye at the
        // origin and aim (0, 0, 1), s is -1 and t is 5.
        const float t = (-polygon.plane[3] - Dot(n, eye)) / s;
        if (!(t > 0 && t < out.distance) || polygon.vertices.size() <= 2) {
            continue;
        }
        const Vec3 p = eye + aim * t;
        if (InFan(polygon, p)) {
            out.hit = true;
            out.distance = t;
            // A positive s means the aim runs along the normal, so the eye is behind the polygon
            // and the normal is flipped towards it.
            out.normal = platform::Normalize(s < 0 ? n : -n);
            out.position = p + out.normal * Lift;
        }
    }
}

void TestSpheres(const objects::ObjectList& list, const Vec3& eye, const Vec3& aim, ReticlePlacement& out) {
    for (const auto& object : list) {
        const Vec3 c = object->position;
        const float r = object->scale.x * object->body.radius;
        const Vec3 oc = eye - c;
        const float a = Dot(aim, aim);
        const float b = 2 * Dot(aim, oc);
        const float disc = b * b - 4 * a * (Dot(oc, oc) - r * r);
        if (disc < 0 || std::fabs(a) <= 0.001f) {
            continue;
        }
        // The smaller root is where the line enters the sphere. An eye 10 in front of the centre
        // of a sphere of radius 2, with a unit aim, gives b = -20, disc = 16 and t = (20 - 4) / 2
        // = 8.
        const float t = (-b - std::sqrt(disc)) / (2 * a);
        if (t > 0 && t < out.distance) {
            const Vec3 p = eye + aim * t;
            out.hit = true;
            out.distance = t;
            out.normal = platform::Normalize(p - c);
            out.position = p + out.normal * Lift;
        }
    }
}

} // namespace

ReticlePlacement PlaceReticle(objects::LevelView level, const objects::ObjectList& enemies,
                              const objects::ObjectList& bombs, const Vec3& eye, const Vec3& aim) {
    ReticlePlacement out;
    TestPolygons(level, eye, aim, out);
    TestSpheres(enemies, eye, aim, out);
    TestSpheres(bombs, eye, aim, out);
    return out;
}

platform::Matrix ReticleMatrix(const ReticlePlacement& placement, float angle) {
    const Vec3 front{0, 0, -1};
    const Vec3 n = placement.normal;
    platform::Matrix turn = platform::Matrix::Identity();
    const float facing = Dot(n, front);
    if (facing > -0.9f) {
        const Vec3 axis = platform::Cross(front, n);
        // A normal equal to front gives a zero axis, which cannot be normalised; the identity is
        // already right then.
        if (platform::LengthSq(axis) > 0) {
            // Rounding can lift the dot product just above 1, where acos would return NaN.
            turn =
                platform::MatrixRotationAxis(platform::Normalize(axis), std::acos(std::fmin(facing, 1.0f)));
        }
    } else {
        // Nearly facing away: the axis of the turn would be ill defined, so turn about y.
        turn = platform::MatrixRotationY(platform::Pi);
    }
    const Vec3& p = placement.position;
    return platform::MatrixRotationZ(angle) * turn * platform::MatrixTranslation(p.x, p.y, p.z);
}

} // namespace render
