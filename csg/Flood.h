// Breadth-first floods over face-sharing leaf boxes of a SpaceTree: one from the outside of the
// world box, which carries on from one question to the next, and one from each entity asked
// about.
#pragma once

#include "SpaceTree.h"
#include "Vector3.h"
#include "WorldSolids.h"

#include <cstdint>
#include <optional>
#include <vector>

class Flood {
  public:
    // How far from an origin whose own box is not open a flood may start, in map units.
    static constexpr double startReach = 16.0;

    // `world` holds the solids the tree was built from. The floods pass through open boxes only,
    // on the tree's present grid.
    Flood(SpaceTree& tree, const WorldSolids& world);

    // A way through open space from `origin` to a point outside the world box, or nothing when
    // none was found: the space the origin sees is sealed, or no open box is near it. The
    // entity's flood and the outside flood take turns, one box each, until they meet or either
    // runs out: the work is at most twice that of the smaller, and a level's outside is often
    // only the thin shell between its walls and the world box. An origin in a box an earlier,
    // sealed flood reached is not flooded again.
    std::optional<std::vector<Vector3>> WayOut(const Vector3& origin);

  private:
    using BoxId = SpaceTree::BoxId;
    using Label = std::uint32_t;
    static constexpr BoxId none = ~BoxId{0};
    static constexpr Label unseen = 0;
    static constexpr Label outside = 1;

    // The box a flood from `origin` starts in: its own box when open, else the nearest open box
    // within reach whose centre a straight line from the origin meets without crossing a brush.
    BoxId Start(const Vector3& origin);
    // Takes the next box of one flood and labels its unseen open neighbours. True when a neighbour
    // belongs to the other flood: `own` and `other` are then the boxes that meet.
    bool Step(std::vector<BoxId>& queue, std::size_t& next, Label label, Label otherLabel, BoxId& own,
              BoxId& other);
    Label LabelOf(BoxId box) const { return box < labels.size() ? labels[box] : unseen; }
    void Mark(BoxId box, Label label, BoxId from);
    // The points of the way through the boxes from the entity's start to `entityEnd` (none when
    // the start itself was reached from outside), then from `outsideEnd` back along the outside
    // flood until the first box outside the world box.
    std::vector<Vector3> Path(const Vector3& origin, BoxId entityEnd, BoxId outsideEnd) const;

    SpaceTree& tree;
    const WorldSolids& world;
    // Per box reached: which flood, and the box it was reached from (itself for a start).
    std::vector<Label> labels;
    std::vector<BoxId> previous;
    Label lastLabel = outside;
    std::vector<BoxId> outsideQueue;
    std::size_t outsideNext = 0;
    std::vector<BoxId> neighbours;
};
