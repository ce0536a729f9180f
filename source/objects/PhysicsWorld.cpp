/*
 * Advances bodies from a shared source state to a shared target state, then turns back box corners
 * that move into the level. Integration and the world boxes come first, because contact detection
 * reads the target's box, position and velocities. A detector leaves one body, normal and corner
 * in the members, Resolve changes that body's velocities, and the search starts again. Vectors are
 * rows, so the left factor of a matrix product acts first.
 */
#include "PhysicsWorld.h"

#include "Collision.h"
#include "GameObject.h"
#include "LevelIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace objects {

using platform::Matrix;
using platform::Vec3;

namespace {

Matrix Add(const Matrix& a, const Matrix& b) {
    Matrix sum;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            sum.m[r][c] = a.m[r][c] + b.m[r][c];
        }
    }
    return sum;
}

Matrix Scaled(const Matrix& a, float s) {
    Matrix out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = a.m[r][c] * s;
        }
    }
    return out;
}

Vec3 Row(const Matrix& m, int r) {
    return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

// A row vector r times this matrix gives omega x r in its first three components.
Matrix CrossMatrix(const Vec3& w) {
    Matrix s;
    s.m[0][1] = w.z;
    s.m[0][2] = -w.y;
    s.m[1][0] = -w.z;
    s.m[1][2] = w.x;
    s.m[2][0] = w.y;
    s.m[2][1] = -w.x;
    s.m[3][3] = 1;
    return s;
}

Vec3 PlaneNormal(const LevelPolygon& polygon) {
    return {polygon.plane[0], polygon.plane[1], polygon.plane[2]};
}

} // namespace

// Position and orientation advance with the source's velocities, not the new ones. The target's
// momentum and inverse inertia must be set before the angular velocity derived from them.
void PhysicsWorld::Integrate(const GameObject& body, const RigidState& s, RigidState& t, float h) {
    const PhysicsBody& b = body.body;
    t.position = s.position + h * s.velocity;
    const Matrix m = Add(s.orientation, Scaled(s.orientation, h) * CrossMatrix(s.angularVelocity));
    const Vec3 x = platform::Normalize(Row(m, 0));
    const Vec3 y0 = platform::Normalize(Row(m, 1));
    // Adding a small rotation leaves the rows slightly skewed. Row 0 keeps its direction, z is
    // perpendicular to both rows, and y is rebuilt from z and x, so skew does not build up over
    // the steps.
    const Vec3 z = platform::Cross(x, y0);
    const Vec3 y = platform::Cross(z, x);
    Matrix r = Matrix::Identity();
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = (&x.x)[c];
        r.m[1][c] = (&y.x)[c];
        r.m[2][c] = (&z.x)[c];
    }
    t.orientation = r;
    t.velocity = s.velocity + (h * b.inverseMass) * s.force;
    t.angularMomentum = s.angularMomentum + h * s.torque;
    t.inverseWorldInertia = platform::MatrixTranspose(r * b.inverseInertia * platform::MatrixTranspose(r));
    t.angularVelocity = platform::TransformCoord(t.angularMomentum, t.inverseWorldInertia);
}

// Scale acts before rotation, so it stretches the box along its mesh axes. The world axes are
// rotated without it and the half extents carry it instead.
void PhysicsWorld::UpdateWorldBox(const GameObject& body, RigidState& t) {
    const BoundingBox& box = body.body.box;
    const Matrix m = platform::MatrixScaling(body.scale.x, body.scale.y, body.scale.z) * t.orientation;
    for (int k = 0; k < 8; ++k) {
        t.worldBox.corners[k] = platform::TransformCoord(box.corners[k], m) + t.position;
    }
    for (int i = 0; i < 3; ++i) {
        t.worldBox.axes[i] = platform::Normalize(platform::TransformCoord(box.axes[i], t.orientation));
    }
    t.worldBox.halfExtents = {box.halfExtents.x * body.scale.x, box.halfExtents.y * body.scale.y,
                              box.halfExtents.z * body.scale.z};
}

bool PhysicsWorld::CornerTest(const RigidState& state, const LevelPolygon& polygon, Vec3& corner) {
    if (polygon.vertices.size() < 3) {
        return false;
    }
    const Vec3 n = PlaneNormal(polygon);
    auto at = [&polygon](std::size_t i) {
        const LevelVertex& v = polygon.vertices[i];
        return Vec3{v.x, v.y, v.z};
    };
    const Vec3 p0 = at(0);
    const auto& c = state.worldBox.corners;
    bool side[8];
    for (int k = 0; k < 8; ++k) {
        side[k] = platform::Dot(c[k] - p0, n) > 0;
    }
    for (int i = 0; i < 8; ++i) {
        // Corners whose indices differ in one bit are taken to share an edge: corner 5 pairs with
        // 4, 7 and 1. Only a corner behind or on the plane with such a neighbour in front goes on,
        // so the corner numbering must keep this pattern.
        if (side[i] || !(side[i ^ 1] || side[i ^ 2] || side[i ^ 4])) {
            continue;
        }
        for (int m : {1, 2, 4}) {
            if (!side[i ^ m]) {
                continue;
            }
            const Vec3 e = c[i ^ m] - c[i];
            const float len = platform::Length(e);
            const Vec3 dir = e / len;
            for (std::size_t j = 2; j < polygon.vertices.size(); ++j) {
                if (!RayTriangle(p0, at(j - 1), at(j), &n, c[i], dir, &len, nullptr)) {
                    continue;
                }
                const Vec3 r = c[i] - state.position;
                const Vec3 vp = state.velocity + platform::Cross(state.angularVelocity, r);
                // The corner's velocity includes the spin, so it can move in while the centre
                // moves away. A crossing corner already moving out is passed over, which lets the
                // resolution loop end.
                if (platform::Dot(n, vp) < 0) {
                    corner = c[i];
                    return true;
                }
            }
        }
    }
    return false;
}

void PhysicsWorld::Resolve(const GameObject& body, RigidState& t, const Vec3& n, const Vec3& p) {
    const PhysicsBody& b = body.body;
    const Vec3 r = p - t.position;
    const Vec3 vp = t.velocity + platform::Cross(t.angularVelocity, r);
    const Vec3 w = platform::TransformCoord(platform::Cross(r, n), t.inverseWorldInertia);
    const Vec3 k = platform::Cross(w, r);
    // Dividing by the corner's response to a unit impulse makes its normal speed come out as
    // -restitution times the old one. At -2 with restitution 0.3 and a hit in line with the
    // centre, j = 1.3 * 2 / 0.1 = 26, which adds 2.6 and leaves 0.6.
    const float j = -(1 + b.restitution) * platform::Dot(vp, n) / (platform::Dot(n, k) + b.inverseMass);
    const Vec3 impulse = j * n;
    t.velocity += b.inverseMass * impulse;
    t.angularMomentum += platform::Cross(r, impulse);
    t.angularVelocity = platform::TransformCoord(t.angularMomentum, t.inverseWorldInertia);
}

bool PhysicsWorld::DetectContact(LevelView level, ObjectList& bodies) {
    contactState = 2;
    for (auto& o : bodies) {
        const RigidState& t = o->body.states[targetIndex];
        for (const LevelPolygon& polygon : level) {
            Vec3 corner;
            if (CornerTest(t, polygon, corner)) {
                // The walk goes on: the last contact found is the one answered.
                contactState = 1;
                contactBody = o.get();
                contactNormal = PlaneNormal(polygon);
                contactPoint = corner;
            }
        }
    }
    return contactState == 1;
}

bool PhysicsWorld::DetectNearbyContact(LevelView level, ObjectList& bodies) {
    contactState = 2;
    // The walk over every body and polygon records the last contact it finds, so look for that
    // one from the end.
    for (std::size_t b = bodies.size(); b-- > 0;) {
        const RigidState& t = bodies[b]->body.states[targetIndex];
        // The list is ascending, so this meets the highest polygon index first. Lists match bodies
        // by position, so the body list must not change once they are filled.
        for (auto i = nearby[b].rbegin(); i != nearby[b].rend(); ++i) {
            Vec3 corner;
            if (CornerTest(t, level[*i], corner)) {
                contactState = 1;
                contactBody = bodies[b].get();
                contactNormal = PlaneNormal(level[*i]);
                contactPoint = corner;
                return true;
            }
        }
    }
    return false;
}

void PhysicsWorld::Step(LevelView level, ObjectList& bodies, float dt) {
    for (auto& o : bodies) {
        // Class 2 bodies are skipped, so they go on from the state the last step left in the
        // source slot, whatever their object's placement says.
        if (o->collisionClass != 2) {
            RigidState& s = o->body.states[sourceIndex];
            s.position = o->position;
            s.orientation = o->rotation;
        }
    }
    if (dt <= 0) {
        return;
    }
    for (auto& o : bodies) {
        PhysicsBody& b = o->body;
        RigidState& s = b.states[sourceIndex];
        // Integrate multiplies this by inverseMass, so gravity gives 10 * 9.8 * 0.1 = 9.8 only
        // while the two masses match; mass 20 alone would give 19.6.
        s.force = b.mass * (-Gravity * b.up) - LinearDamping * s.velocity;
        s.torque = -AngularDamping * s.angularVelocity;
    }
    for (auto& o : bodies) {
        const RigidState& s = o->body.states[sourceIndex];
        RigidState& t = o->body.states[targetIndex];
        Integrate(*o, s, t, dt);
        // A step long enough to carry the centre through a surface stops just in front of it,
        // the box then across the surface, so the contacts below bounce it back: no speed takes
        // a body through a wall.
        float at = 0;
        Vec3 n;
        if (SegmentEntersLevel(level, s.position, t.position - s.position, at, n)) {
            t.position = s.position + at * (t.position - s.position) + 0.01f * n;
        }
        // Has to follow the stop above, since the corners are built from the target position. The
        // velocity is still the incoming one, which the corner test needs.
        UpdateWorldBox(*o, t);
    }
    const LevelIndex* index = level.Index();
    if (index) {
        nearby.resize(bodies.size());
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            // A corner test only finds points on the box's edges.
            const auto& corners = bodies[b]->body.states[targetIndex].worldBox.corners;
            Vec3 lo = corners[0], hi = corners[0];
            for (const Vec3& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
                // std::min and std::max keep their first argument when the second is not a number,
                // so such a corner would otherwise drop out of the bounds unnoticed.
                if (!(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z))) {
                    lo.x = std::numeric_limits<float>::quiet_NaN(); // the index then names every polygon
                }
            }
            index->Near(lo, hi, nearby[b]);
        }
    }
    // Each round answers one contact and searches afresh, as an impulse can send another corner
    // inward. At the limit the detector is not called again, so contactState stays 1; otherwise
    // the loop ends with 2.
    for (int i = 0;
         i < MaxResolutions && (index ? DetectNearbyContact(level, bodies) : DetectContact(level, bodies));
         ++i) {
        Resolve(*contactBody, contactBody->body.states[targetIndex], contactNormal, contactPoint);
    }
    // The list owns the bodies, so no pointer to one is kept between steps.
    contactBody = nullptr;
    for (auto& o : bodies) {
        if (o->collisionClass != 2) {
            const RigidState& t = o->body.states[targetIndex];
            o->position = t.position;
            o->rotation = t.orientation;
        }
    }
    // The resolved states become the next step's source. The indices serve every body, so this
    // waits until all placements are written back.
    std::swap(sourceIndex, targetIndex);
}

} // namespace objects
