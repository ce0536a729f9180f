#include "Collision.h"

#include "GameObject.h"
#include "LevelIndex.h"

#include <cmath>
#include <limits>
#include <vector>

namespace objects {

using platform::Vec3;

namespace {

// Barycentric coordinates of p (relative to the triangle's first corner) along e1 and e2.
struct Barycentric {
    float u, v;
};
Barycentric Coordinates(const Vec3& e1, const Vec3& e2, const Vec3& p) {
    const float d11 = platform::Dot(e1, e1), d22 = platform::Dot(e2, e2), d12 = platform::Dot(e1, e2);
    const float p1 = platform::Dot(p, e1), p2 = platform::Dot(p, e2);
    const float k = 1.0f / (d11 * d22 - d12 * d12);
    return {k * (d22 * p1 - d12 * p2), k * (d11 * p2 - d12 * p1)};
}

Vec3 Corner(const LevelPolygon& polygon, std::size_t i) {
    const LevelVertex& v = polygon.vertices[i];
    return {v.x, v.y, v.z};
}

Vec3 Normal(const LevelPolygon& polygon) {
    return {polygon.plane[0], polygon.plane[1], polygon.plane[2]};
}

// Calls hit(a, b, c) for each fan triangle until it returns true; true when one did.
template <class Hit> bool AnyFanTriangle(const LevelPolygon& polygon, Hit&& hit) {
    if (polygon.vertices.size() < 3) {
        return false;
    }
    const Vec3 a = Corner(polygon, 0);
    for (std::size_t j = 2; j < polygon.vertices.size(); ++j) {
        if (hit(a, Corner(polygon, j - 1), Corner(polygon, j))) {
            return true;
        }
    }
    return false;
}

constexpr float Far = 1000000.0f;
constexpr std::uint32_t NoPolygon = std::numeric_limits<std::uint32_t>::max();

// A walk over every polygon keeps the first polygon, in level order, of the nearest ones. When
// the polygons come in another order, polygon i must beat the best so far by distance, or match
// it and come before it: the bound below which its distance counts.
float BoundFor(std::uint32_t i, float best, std::uint32_t bestIndex) {
    return bestIndex != NoPolygon && i < bestIndex
               ? std::nextafter(best, std::numeric_limits<float>::infinity())
               : best;
}

// The ray (unit direction d, the caller's direction for the facing test) enters the polygon
// from its front within 100 units, below `below`: its distance and unit normal. Every fan
// triangle shares the first corner and the normal, so all of them find the same distance.
bool NormalHit(const LevelPolygon& polygon, const Vec3& origin, const Vec3& direction, const Vec3& d,
               float below, float& t, Vec3& n) {
    n = platform::Normalize(Normal(polygon));
    if (platform::Dot(direction, n) > 0) {
        return false; // the ray would leave through the polygon's back
    }
    const float maxT = 100;
    return AnyFanTriangle(polygon, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        return RayTriangle(a, b, c, &n, origin, d, &maxT, &t) && t < below;
    });
}

// The beam meets the polygon at a distance (in direction lengths) above 0 and below `below`:
// the distance and the end point lifted off the surface towards the beam's side.
bool BeamHit(const LevelPolygon& polygon, const Vec3& direction, const Vec3& origin, float below, float& t,
             Vec3& end, Vec3& facing) {
    const Vec3 n = Normal(polygon);
    const float den = platform::Dot(n, direction);
    if (den >= -0.001f && den <= 0.001f) {
        return false; // the ray runs along the polygon
    }
    t = (-polygon.plane[3] - platform::Dot(n, origin)) / den;
    if (!(t > 0 && t < below) || polygon.vertices.size() <= 2) {
        return false;
    }
    const Vec3 p = origin + t * direction;
    return AnyFanTriangle(polygon, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        const Barycentric uv = Coordinates(b - a, c - a, p - a);
        if (uv.u >= 0 && uv.v >= 0 && uv.u + uv.v <= 1) {
            facing = den <= 0 ? n : -n;
            end = p + 0.01f * platform::Normalize(facing);
            return true;
        }
        return false;
    });
}

// The player's unrotated, scaled box at a position: its corners and their centre, worked out
// once for every polygon a pass looks at.
struct PlayerBox {
    std::array<Vec3, 8> corners;
    Vec3 centre;
};

PlayerBox BoxAt(const GameObject& player, const Vec3& position) {
    PlayerBox box;
    Vec3 sum;
    for (int k = 0; k < 8; ++k) {
        const Vec3& c = player.body.box.corners[k];
        box.corners[k] = position + Vec3{player.scale.x * c.x, player.scale.y * c.y, player.scale.z * c.z};
        sum += box.corners[k];
    }
    box.centre = sum * 0.125f;
    return box;
}

// Where a box edge meets a polygon the box touches: the edge's direction, from its end lower
// along the normal, and the distance along it to the polygon.
struct Touch {
    Vec3 dir;
    float t = 0;
};

// Whether the box touches the polygon of unit normal n, as the contact pass sees it: a box edge,
// shifted back along n by the skin, crosses the polygon, the box is not moving away from it, and
// its centre is in front of it. A box whose centre lies behind a polygon reaches it from the
// wrong side: the far face of a wall thinner than the box belongs to the room beyond, and
// answering it would push the player through the wall.
bool FindTouch(const LevelPolygon& polygon, const Vec3& n, const PlayerBox& box, const PhysicsBody& body,
               Touch& touch) {
    const std::array<Vec3, 8>& corners = box.corners;
    const float vn = platform::Dot(body.velocity, n);
    const float upness = platform::Dot(body.up, n);
    if (vn > 0 || (vn == 0 && upness < 0)) {
        return false;
    }
    if (polygon.vertices.empty()) {
        return false;
    }
    const Vec3 p0 = Corner(polygon, 0);
    if (platform::Dot(box.centre - p0, n) < 0) {
        return false;
    }
    const float skin = upness > 0.9f ? 0.13f : 0.15f;
    std::array<Vec3, 8> shifted;
    std::array<bool, 8> side;
    for (int k = 0; k < 8; ++k) {
        shifted[k] = corners[k] - skin * n;
        side[k] = platform::Dot(shifted[k] - p0, n) > 0;
    }
    for (int i = 0; i < 8; ++i) {
        if (side[i] == side[i ^ 1] && side[i] == side[i ^ 2] && side[i] == side[i ^ 4]) {
            continue;
        }
        for (int m : {1, 2, 4}) {
            if (side[i ^ m] == side[i]) {
                continue;
            }
            const Vec3& other = shifted[i ^ m];
            const bool otherLower = platform::Dot(other, n) <= platform::Dot(shifted[i], n);
            const Vec3 start = otherLower ? other : shifted[i];
            const Vec3 e = (otherLower ? shifted[i] : other) - start;
            const float len = platform::Length(e);
            touch.dir = e / len;
            const bool touched = AnyFanTriangle(polygon, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
                return RayTriangle(a, b, c, &n, start, touch.dir, &len, &touch.t);
            });
            if (touched) {
                return true;
            }
        }
    }
    return false;
}

// The contact with a touched polygon of unit normal n: gravity's pull into it cancelled, the
// velocity along n taken away, a box that sank in pushed out, and a landing on a surface facing
// exactly along up faster than 9 hurts. Only a surface that faces up and that the player is not
// rising from is ground to jump from: a wall, or a surface left behind, never is.
void ApplyContact(const Vec3& n, const Touch& touch, GameObject& player) {
    PhysicsBody& body = player.body;
    const float upness = platform::Dot(body.up, n);
    const Vec3 gravity = -9.8f * body.up * body.mass;
    body.force += n * platform::Dot(gravity, -n);
    const float upVelocity = platform::Dot(body.velocity, body.up);
    if (std::fabs(upness - 1.0f) < 0.001f && -upVelocity > 9.0f) {
        // Health stops at 0: the player's next update removes it.
        player.health =
            std::fmax(player.health - std::floor((platform::Length(body.velocity) - 9.0f) * 10.0f), 0.0f);
    }
    body.velocity -= n * platform::Dot(body.velocity, n);
    if (platform::Dot(touch.dir, n) > 0 && touch.t > 0.15f) {
        player.position += n * (touch.t - 0.075f);
    }
    if (upness >= StandingLimit && upVelocity <= 0) {
        body.onGround = true;
    }
}

// The contact pass's work on one polygon of unit normal n that was not passed over: true when
// the box touched it, the contact then applied to the player.
bool TouchPolygon(const LevelPolygon& polygon, const Vec3& n, const PlayerBox& box, GameObject& player) {
    Touch touch;
    if (!FindTouch(polygon, n, box, player.body, touch)) {
        return false;
    }
    ApplyContact(n, touch, player);
    return true;
}

// The box around the corners, grown by the larger skin that the contact pass shifts them by; a
// box that is not finite (the index then names every polygon).
void ContactBounds(const std::array<Vec3, 8>& corners, Vec3& lo, Vec3& hi) {
    lo = corners[0];
    hi = corners[0];
    for (const Vec3& c : corners) {
        lo = {std::fmin(lo.x, c.x), std::fmin(lo.y, c.y), std::fmin(lo.z, c.z)};
        hi = {std::fmax(hi.x, c.x), std::fmax(hi.y, c.y), std::fmax(hi.z, c.z)};
    }
    const float skin = 0.1502f;
    lo -= Vec3{skin, skin, skin};
    hi += Vec3{skin, skin, skin};
    for (const Vec3& c : corners) {
        if (!Finite(c)) {
            lo.x = std::numeric_limits<float>::quiet_NaN();
        }
    }
}

} // namespace

bool RaySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius, float* t) {
    const float a = platform::Dot(direction, direction);
    const Vec3 m = origin - centre;
    const float b = 2.0f * platform::Dot(m, direction);
    const float c = platform::Dot(m, m) - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0) {
        return false;
    }
    const float s = std::sqrt(disc);
    const float farRoot = (s - b) / (2.0f * a);
    const float nearRoot = (-b - s) / (2.0f * a);
    if (farRoot < 0) {
        return false;
    }
    if (t) {
        *t = nearRoot >= 0 ? nearRoot : farRoot;
    }
    return true;
}

bool RayTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3* normal, const Vec3& origin,
                 const Vec3& direction, const float* maxT, float* t) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 n = normal ? *normal : platform::Cross(e1, e2);
    const float hitT = -platform::Dot(n, origin - a) / platform::Dot(n, direction);
    if (t) {
        *t = hitT;
    }
    const float limit = maxT ? *maxT : 1.0f;
    // Written so that a not-a-number distance (a ray along the plane) misses.
    if (!(hitT >= 0 && hitT <= limit)) {
        return false;
    }
    const Barycentric uv = Coordinates(e1, e2, origin + hitT * direction - a);
    return uv.u > 0 && uv.v > 0 && uv.u + uv.v <= 1;
}

Vec3 RayLevelNormal(LevelView level, const Vec3& origin, const Vec3& direction) {
    float best = 1000;
    Vec3 result;
    const Vec3 d = platform::Normalize(direction);
    float t = 0;
    Vec3 n;
    const LevelIndex* index = level.Index();
    if (!index || !Finite(origin) || !Finite(d)) {
        for (const LevelPolygon& polygon : level) {
            if (NormalHit(polygon, origin, direction, d, best, t, n)) {
                best = t;
                result = n;
            }
        }
        return platform::Normalize(result);
    }
    std::uint32_t bestIndex = NoPolygon;
    float limit = 100;
    index->AlongRay(origin, d, limit, [&](std::uint32_t i) {
        if (NormalHit(level[i], origin, direction, d, BoundFor(i, best, bestIndex), t, n)) {
            best = limit = t;
            bestIndex = i;
            result = n;
        }
    });
    return platform::Normalize(result);
}

Vec3 BeamEndPoint(LevelView level, const Vec3& direction, const Vec3& origin) {
    return TraceBeam(level, direction, origin).end;
}

BeamTrace TraceBeam(LevelView level, const Vec3& direction, const Vec3& origin) {
    float best = Far;
    BeamTrace trace;
    trace.end = origin + Far * direction;
    float t = 0;
    Vec3 hitEnd, hitFacing;
    auto keep = [&] {
        best = t;
        trace.end = hitEnd;
        trace.facing = hitFacing;
        trace.hit = true;
    };
    const LevelIndex* index = level.Index();
    if (!index || !Finite(origin) || !Finite(direction)) {
        for (const LevelPolygon& polygon : level) {
            if (BeamHit(polygon, direction, origin, best, t, hitEnd, hitFacing)) {
                keep();
            }
        }
        return trace;
    }
    std::uint32_t bestIndex = NoPolygon;
    index->AlongRay(origin, direction, best, [&](std::uint32_t i) {
        if (BeamHit(level[i], direction, origin, BoundFor(i, best, bestIndex), t, hitEnd, hitFacing)) {
            keep();
            bestIndex = i;
        }
    });
    return trace;
}

bool SegmentEntersLevel(LevelView level, const Vec3& origin, const Vec3& motion, float& t, Vec3& normal) {
    const float length = platform::Length(motion);
    if (!(length > 0) || !std::isfinite(length) || !Finite(origin)) {
        return false;
    }
    const Vec3 d = motion / length;
    float best = length;
    std::uint32_t bestIndex = NoPolygon;
    // Of polygons entered at the same distance the first in level order wins, whatever order the
    // index names them in.
    auto consider = [&](std::uint32_t i) {
        const LevelPolygon& polygon = level[i];
        const Vec3 n = platform::Normalize(Normal(polygon));
        if (!(platform::Dot(d, n) < 0)) {
            return;
        }
        if (polygon.vertices.size() < 3) {
            return;
        }
        const float at = -platform::Dot(n, origin - Corner(polygon, 0)) / platform::Dot(n, d);
        if (!(at >= 0 && at <= best)) {
            return;
        }
        // Inclusive on every edge: a segment through a fan's diagonal or a polygon's rim enters.
        const Vec3 p = origin + at * d;
        const bool enters = AnyFanTriangle(polygon, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
            const Barycentric uv = Coordinates(b - a, c - a, p - a);
            return uv.u >= 0 && uv.v >= 0 && uv.u + uv.v <= 1;
        });
        if (enters && (at < best || bestIndex == NoPolygon || (at == best && i < bestIndex))) {
            best = at;
            bestIndex = i;
            normal = n;
        }
    };
    const LevelIndex* index = level.Index();
    if (!index) {
        for (std::uint32_t i = 0; i < level.size(); ++i) {
            consider(i);
        }
    } else {
        index->AlongRay(origin, d, best, consider);
    }
    if (bestIndex != NoPolygon) {
        t = best / length;
    }
    return bestIndex != NoPolygon;
}

GameObject* PickObject(const ObjectList& candidates, const ObjectList& bombs, const GameObject* skip,
                       const Vec3& direction, const Vec3& origin, float* t) {
    float best = Far;
    GameObject* hit = nullptr;
    auto consider = [&](GameObject& o) {
        float at = 0;
        if (RaySphere(origin, direction, o.position, o.scale.x * o.body.radius, &at) && at > 0 && at < best) {
            best = at;
            hit = &o;
            if (t) {
                *t = at;
            }
        }
    };
    for (const auto& o : candidates) {
        if (o.get() != skip) {
            consider(*o);
        }
    }
    for (const auto& o : bombs) {
        consider(*o);
    }
    return hit;
}

void LevelContactPass(LevelView level, GameObject& player) {
    const PlayerBox box = BoxAt(player, player.position);
    const LevelIndex* index = level.Index();
    if (!index) {
        Vec3 previous;
        for (const LevelPolygon& polygon : level) {
            const Vec3 n = platform::Normalize(Normal(polygon));
            // A run of polygons sharing the normal of the one just touched is passed over.
            if (n.x == previous.x && n.y == previous.y && n.z == previous.z) {
                continue;
            }
            previous = {};
            if (TouchPolygon(polygon, n, box, player)) {
                previous = n;
            }
        }
        return;
    }
    // Only polygons near the box can be touched; the others matter only as the walk over all of
    // them would pass them, each one (unless passed over) forgetting the normal just touched.
    Vec3 lo, hi;
    ContactBounds(box.corners, lo, hi);
    std::vector<std::uint32_t> nearby;
    index->Near(lo, hi, nearby);
    std::uint32_t lastTouched = NoPolygon;
    for (std::uint32_t i : nearby) {
        const LevelPolygon& polygon = level[i];
        const Vec3 n = platform::Normalize(Normal(polygon));
        // The walk holds the last touched polygon's normal while every polygon since shares it.
        const bool holding = lastTouched != NoPolygon && index->RunEnd(lastTouched) + 1 >= i;
        const Vec3 previous = holding ? platform::Normalize(Normal(level[lastTouched])) : Vec3{};
        if (n.x == previous.x && n.y == previous.y && n.z == previous.z) {
            continue;
        }
        if (TouchPolygon(polygon, n, box, player)) {
            lastTouched = i;
        }
    }
}

namespace {

// Half the smallest side of the player's box: a step no longer than this cannot carry the centre
// past a polygon the box was not already touching. Zero for a box without extent.
float SafeStep(const GameObject& player) {
    // Corner 7 takes every coordinate from the box's max, corner 0 from its min.
    const Vec3 extent = player.body.box.corners[7] - player.body.box.corners[0];
    const float smallest =
        std::fmin(std::fabs(player.scale.x * extent.x),
                  std::fmin(std::fabs(player.scale.y * extent.y), std::fabs(player.scale.z * extent.z)));
    return 0.45f * smallest;
}

// Whether the box at `position` touches a polygon whose plane the box's centre would reach or
// pass by `end`: the next contact pass would no longer see it, so the motion must stop here.
bool LosesATouch(LevelView level, const GameObject& player, const Vec3& position, const Vec3& end) {
    const PlayerBox box = BoxAt(player, position);
    const Vec3 endCentre = BoxAt(player, end).centre;
    auto loses = [&](const LevelPolygon& polygon) {
        const Vec3 n = platform::Normalize(Normal(polygon));
        Touch touch;
        return FindTouch(polygon, n, box, player.body, touch) &&
               platform::Dot(endCentre - Corner(polygon, 0), n) <= 0;
    };
    const LevelIndex* index = level.Index();
    if (!index) {
        for (const LevelPolygon& polygon : level) {
            if (loses(polygon)) {
                return true;
            }
        }
        return false;
    }
    Vec3 lo, hi;
    ContactBounds(box.corners, lo, hi);
    std::vector<std::uint32_t> nearby;
    index->Near(lo, hi, nearby);
    for (std::uint32_t i : nearby) {
        if (loses(level[i])) {
            return true;
        }
    }
    return false;
}

} // namespace

void SweptMove(LevelView level, GameObject& player, float dt) {
    PhysicsBody& body = player.body;
    const float step = SafeStep(player);
    float remaining = dt;
    // Each stop takes away the velocity into a polygon, so a few stops end any motion; the bound
    // only guards against a level whose polygons keep answering.
    for (int stop = 0; stop < 16; ++stop) {
        const Vec3 motion = body.velocity * remaining;
        const float length = platform::Length(motion);
        if (!(step > 0) || !(length > step) || !std::isfinite(length)) {
            player.position += motion;
            return;
        }
        const int steps = static_cast<int>(std::fmin(std::ceil(length / step), 100000.0f));
        const Vec3 start = player.position;
        const Vec3 end = start + motion;
        int k = 1;
        while (k < steps &&
               !LosesATouch(level, player, start + motion * (static_cast<float>(k) / steps), end)) {
            ++k;
        }
        if (k == steps) {
            player.position = end;
            return;
        }
        player.position = start + motion * (static_cast<float>(k) / steps);
        LevelContactPass(level, player);
        remaining *= 1.0f - static_cast<float>(k) / steps;
    }
}

} // namespace objects
