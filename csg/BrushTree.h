// The world brushes cut into a tree of convex cells by their own face planes, as map compilers
// that build a BSP of the brushes do: every leaf cell lies wholly inside a brush (solid) or wholly
// outside every brush (empty), however thin the gap between two brushes and however slanted their
// faces. Two faces closer than `epsilon` count as touching, and the gap between them as closed.
// The tree covers the box it is built around; beyond it lies the void. Depends on ConvexSolid and
// Winding.
#pragma once

#include "ConvexSolid.h"
#include "Vector3.h"
#include "Winding.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class BrushTree {
  public:
    using NodeId = std::uint32_t;
    static constexpr NodeId none = ~NodeId{0};
    // Map units: a point this close to a plane lies on it.
    static constexpr double epsilon = ConvexSolid::tolerance;

    // Cuts the box from `low` to `high`, which must hold every solid with room to spare, into
    // cells. Past `pieceLimit` nodes and pieces of brush made, nothing more is cut and Complete()
    // is false: the tree then says nothing true.
    BrushTree(const std::vector<ConvexSolid>& solids, const Vector3& low, const Vector3& high,
              std::size_t pieceLimit);

    bool Complete() const { return complete; }
    const Vector3& Low() const { return low; }
    const Vector3& High() const { return high; }
    // Half the length of any winding that must cross the whole box.
    double Reach() const { return reach; }

    NodeId Root() const { return 0; }
    std::size_t NodeCount() const { return nodes.size(); }
    bool IsLeaf(NodeId node) const { return nodes[node].plane == noPlane; }
    // For a leaf: inside a brush.
    bool IsSolid(NodeId node) const { return nodes[node].solid; }
    // For a node that is no leaf: its plane and its children, 0 in front of the plane, 1 behind.
    const SpacePlane& PlaneOf(NodeId node) const { return planes[nodes[node].plane]; }
    NodeId Child(NodeId node, int side) const { return nodes[node].children[side]; }
    // The leaf whose cell holds the point, which must lie in the box; a point on a plane goes to
    // the front.
    NodeId LeafAt(const Vector3& point) const;

  private:
    static constexpr std::uint32_t noPlane = ~std::uint32_t{0};

    struct Node {
        std::uint32_t plane = noPlane;
        NodeId children[2] = {none, none};
        bool solid = false;
    };
    // A face of a piece of brush: its plane (facing out of the piece), its polygon, and whether
    // a node of the tree above the piece was cut on that plane already.
    struct Side {
        std::uint32_t plane;
        Winding winding;
        bool onNode = false;
    };
    // The part of a brush that lies in a node's cell.
    struct Piece {
        std::vector<Side> sides;
        Vector3 low;
        Vector3 high;
    };
    struct Task {
        NodeId node;
        std::vector<Piece> pieces;
    };

    // The index of the plane, made when new; planes come in pairs facing each other, 2k and
    // 2k + 1, the even one facing along its largest component.
    std::uint32_t FindPlane(Vector3 normal, double dist);
    bool AddBrush(const ConvexSolid& solid, std::vector<Piece>& pieces);
    // The even plane to cut the pieces on; noPlane when every side lies on a node already.
    std::uint32_t ChoosePlane(const std::vector<Piece>& pieces);
    // Which side of the plane the piece lies on: 1 in front, -1 behind, 0 across it; `facing`
    // counts its sides on the plane.
    int Classify(const Piece& piece, std::uint32_t plane, int& facing) const;
    // The piece's parts in front of and behind the plane; a part without volume is left out.
    void Split(Piece piece, std::uint32_t plane, std::vector<Piece>& front, std::vector<Piece>& back);
    static void Bound(Piece& piece);
    void Grow(Task task, std::vector<Task>& tasks);

    Vector3 low;
    Vector3 high;
    double reach = 0.0;
    std::size_t pieceLimit;
    std::size_t piecesMade = 0;
    bool complete = true;
    std::vector<SpacePlane> planes;
    // Planes by their distance from the origin rounded down, for FindPlane.
    std::unordered_multimap<long long, std::uint32_t> planeIndex;
    std::vector<Node> nodes;
    // Per even plane: the pass of ChoosePlane that last saw it.
    std::vector<std::uint32_t> seen;
    std::uint32_t pass = 0;
};
