// The open space that a flood from one point reaches through the world brushes, as the leak check's
// exact pass floods it: where a player who starts at that point can be. Tests of the game hold a
// player to it.
#pragma once

#include "MapEntity.h"
#include "Vector3.h"

#include <memory>
#include <vector>

class ReachableSpace {
  public:
    // The space reached from `from` (map units) among the first entity's brushes (MapEntity::brushes,
    // kept by the reader); nothing when the world has no brush, `from` lies outside the world
    // brushes' box or inside a brush, no open space is near it, or the map is too large to cut up.
    static std::unique_ptr<ReachableSpace> From(const std::vector<MapEntity>& entities, const Vector3& from);
    ~ReachableSpace();
    ReachableSpace(const ReachableSpace&) = delete;
    ReachableSpace& operator=(const ReachableSpace&) = delete;

    // True when the point (map units) lies in open space the flood reached; a point beyond the
    // world brushes' box only when the flood reached the outside.
    bool Holds(const Vector3& point) const;
    // True when the flood reached the outside of the world brushes: the space leaks.
    bool Leaks() const;

  private:
    struct Parts;
    explicit ReachableSpace(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts;
};
