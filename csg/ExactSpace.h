// The world brushes' space cut exactly into solid and empty cells, with the portals between them
// (BrushTree, TreePortals), over the world brushes' box and a margin: what the leak check and the
// reachable space flood.
#pragma once

#include "BrushTree.h"
#include "TreePortals.h"
#include "Vector3.h"
#include "WorldSolids.h"

#include <cstddef>

class ExactSpace {
  public:
    // How far the tree reaches beyond the world brushes' box, in map units.
    static constexpr double margin = 16.0;

    // `world` must outlive this. `limit` bounds the tree's nodes and pieces and the portals.
    ExactSpace(const WorldSolids& world, std::size_t limit);

    // False when the space was too large to cut up within the limit: it says nothing then.
    bool Complete() const;
    // The empty cell that holds the origin; for an origin on a brush's face, the nearest empty
    // cell within `reach` that a straight line from it reaches without crossing a brush. `start`
    // is a point in that cell (the origin when it lies there). BrushTree::none when there is no
    // such cell.
    BrushTree::NodeId EmptyLeafNear(const Vector3& origin, Vector3& start, double reach) const;

    const WorldSolids& world;
    BrushTree tree;
    TreePortals portals;
};
