// The portals of a BrushTree: the polygons where two of its leaf cells, or a cell and the void
// beyond the tree's box, share a face. A flood over the portals between empty cells reaches every
// cell that open space joins, through any opening wider than the tree's epsilon, at any slant.
// Depends on BrushTree and Winding.
#pragma once

#include "BrushTree.h"
#include "Vector3.h"
#include "Winding.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TreePortals {
  public:
    using NodeId = BrushTree::NodeId;

    // Portals of a complete tree. Past `portalLimit` portals made, nothing more is made and
    // Complete() is false: the floods then say nothing true.
    TreePortals(const BrushTree& tree, std::size_t portalLimit);

    bool Complete() const { return complete; }
    std::size_t PortalCount() const { return portals.size(); }

    // Floods from the void through every portal between empty cells, once.
    void FloodFromOutside();
    // Floods from one empty leaf instead, once.
    void FloodFromLeaf(NodeId leaf);
    // After a flood: whether it reached the leaf, and whether it reached the void.
    bool Reached(NodeId leaf) const { return leaf < from.size() && from[leaf] != unreached; }
    bool ReachedOutside() const { return Reached(outside); }

    // After FloodFromOutside, for a leaf it reached: the origin, which lies in the leaf, then the
    // middle of every portal on the fewest portals' way out, then a point in the void just beyond
    // the tree's box. Each straight piece lies in one empty cell.
    std::vector<Vector3> WayOut(const Vector3& origin, NodeId leaf) const;

  private:
    static constexpr std::uint32_t unreached = ~std::uint32_t{0};
    static constexpr std::uint32_t start = ~std::uint32_t{0} - 1;

    // A face between two nodes: `nodes[0]` in front of its plane, `nodes[1]` behind it.
    struct Portal {
        SpacePlane plane;
        Winding winding;
        NodeId nodes[2];
    };

    void AddPortal(Portal portal);
    void Detach(std::uint32_t portal, NodeId node);
    void MakeNodePortal(NodeId node);
    void SplitNodePortals(NodeId node);
    bool Open(NodeId node) const;
    void Flood(NodeId first);

    const BrushTree& tree;
    // The void beyond the box, a node of its own after the tree's.
    NodeId outside;
    std::size_t portalLimit;
    bool complete = true;
    std::vector<Portal> portals;
    std::vector<std::vector<std::uint32_t>> nodePortals;
    // Per node: the portal a flood came through, `start` for where it began.
    std::vector<std::uint32_t> from;
};
