// The world brushes as one solid: points and straight lines against their union. Where two
// brushes meet, the face they share lies inside the union though it is on the surface of each:
// a line along it crosses neither brush, and only a look to every side of its points shows it
// buried.
#pragma once

#include "ConvexSolid.h"
#include "MapEntity.h"
#include "Vector3.h"

#include <cstddef>
#include <optional>
#include <vector>

class WorldSolids {
  public:
    // How far to every side a point is looked at, in map units: past the tolerance of a single
    // brush's tests, well short of any opening that matters.
    static constexpr double lookAside = 5 * ConvexSolid::tolerance;

    // `solids` must not be empty.
    explicit WorldSolids(std::vector<ConvexSolid> solids);
    // The solids of the first entity's brushes (MapEntity::brushes, kept by the reader) that
    // enclose a volume; nothing when there is none, or no entity.
    static std::optional<WorldSolids> OfMap(const std::vector<MapEntity>& entities);

    const std::vector<ConvexSolid>& Solids() const { return solids; }
    // The box round every solid.
    const Vector3& Low() const { return low; }
    const Vector3& High() const { return high; }

    // True when the point lies beyond the box round every solid, where nothing can wall it in.
    bool OutsideBox(const Vector3& point) const;
    // True when the point lies inside a brush, or where brushes meet with brush on every side.
    bool Inside(const Vector3& point) const;
    // True when the straight line crosses no brush and runs nowhere between brushes that meet;
    // looked at every quarter unit along it where it passes two brushes (more sparsely along a
    // line that passes brushes for more than 16,000 units).
    bool Clear(const Vector3& from, const Vector3& to) const;
    // Cuts a way out (its last point beyond the box) short at its first point from which a
    // straight line along an axis leaves the box without crossing a brush, and ends it `beyond`
    // units past the box along that line: a way through the open space may lead far along the
    // outside of the walls before it leaves, while the line out from the first place that sees
    // the void is what a designer looks for.
    void CutShortAtFirstClearLine(std::vector<Vector3>& way, double beyond) const;
    // How many points Clear has looked at to every side so far: what a line costs, counted.
    std::size_t LooksTaken() const { return looksTaken; }

  private:
    std::vector<const ConvexSolid*> Near(const Vector3& from, const Vector3& to) const;
    static bool Buried(const Vector3& point, const std::vector<const ConvexSolid*>& near);

    std::vector<ConvexSolid> solids;
    Vector3 low;
    Vector3 high;
    mutable std::size_t looksTaken = 0;
};
