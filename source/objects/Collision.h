// The game's geometric queries: a ray against a sphere, a triangle, the level (the normal it
// meets, the end point of a beam) and the objects, and the contact pass that keeps the
// player's box out of the level. They read only what they are given: the level as a view of
// its polygons, object lists, the body they move. Polygons are walked in order as triangle
// fans (P0, Pj-1, Pj) from their first corner; when the view carries the level's index, only
// the polygons it names near the ray or box are visited, with the same answers to the bit.
#pragma once

#include "LevelPolygon.h"
#include "ObjectKind.h"

#include "platform/Math.h"

namespace objects {

class GameObject;

// The far root when the origin is inside the sphere, else the near one; a sphere wholly behind
// the origin is missed. The direction need not be unit length; t is in multiples of it.
bool RaySphere(const platform::Vec3& origin, const platform::Vec3& direction, const platform::Vec3& centre,
               float radius, float* t);

// normal: the triangle's plane normal (any length), or null to compute it. t and maxT are in
// multiples of the direction's length; maxT null means 1. t is stored, when asked for, even
// when the ray misses. Bounds are inclusive (t = 0 and t = maxT hit); the barycentric test is
// strict on the two edges that meet at a, so a ray through them misses.
bool RayTriangle(const platform::Vec3& a, const platform::Vec3& b, const platform::Vec3& c,
                 const platform::Vec3* normal, const platform::Vec3& origin, const platform::Vec3& direction,
                 const float* maxT, float* t);

// The unit normal of the nearest polygon within 100 units that the ray enters from its front,
// or (0, 0, 0) when there is none.
platform::Vec3 RayLevelNormal(LevelView level, const platform::Vec3& origin, const platform::Vec3& direction);

// Where a ray from origin first meets a polygon (from either side), lifted 0.01 towards the
// side it came from. A ray that meets nothing ends at origin + 1,000,000 x direction.
platform::Vec3 BeamEndPoint(LevelView level, const platform::Vec3& direction, const platform::Vec3& origin);

// BeamEndPoint's answer with what it met: whether any polygon, and that polygon's plane normal
// (as stored) turned towards the side the ray came from; (0, 0, 0) when nothing was met.
struct BeamTrace {
    platform::Vec3 end;
    platform::Vec3 facing;
    bool hit = false;
};
BeamTrace TraceBeam(LevelView level, const platform::Vec3& direction, const platform::Vec3& origin);

// Where the segment from origin to origin + motion first enters a polygon through its front:
// true with the fraction t (0..1) of the motion and the polygon's unit normal.
bool SegmentEntersLevel(LevelView level, const platform::Vec3& origin, const platform::Vec3& motion, float& t,
                        platform::Vec3& normal);

// The nearest object along the ray among `candidates` (except skip) and then all `bombs`,
// spheres of scale.x x radius about their positions, through walls; null when none lies ahead.
// t receives the distance (in direction lengths) of the object returned.
GameObject* PickObject(const ObjectList& candidates, const ObjectList& bombs, const GameObject* skip,
                       const platform::Vec3& direction, const platform::Vec3& origin, float* t);

// Once per frame for the player: every polygon its unrotated, scaled box crosses (corners
// within the skin of 0.13 on floors, 0.15 elsewhere count) cancels gravity's pull into it,
// takes the velocity's component along its normal, pushes the box out when it is more than
// 0.15 in, sets onGround on surfaces facing up, and a landing on a surface facing exactly
// along up faster than 9 costs floor((speed - 9) x 10) health.
void LevelContactPass(LevelView level, GameObject& player);

// A contact sets onGround only on a surface whose unit normal has at least this cosine with up
// (slopes up to 45 degrees) and only while the player is not rising from it.
inline constexpr float StandingLimit = 0.7071f;

// Moves the player by velocity x dt. A motion short enough that the next contact pass still
// sees every polygon the box meets on the way (half the box's smallest side) is one plain step,
// as it always was. A longer one is walked in such steps: where the box touches a polygon that
// the centre would have passed by the end, the player stops for a contact pass and goes on
// with what that leaves of its velocity and of dt. So no speed carries the box through a wall.
void SweptMove(LevelView level, GameObject& player, float dt);

} // namespace objects
