#include "TreePortals.h"

#include <algorithm>
#include <utility>

namespace {

// A portal with fewer than three edges this long is a sliver the numbers made: no opening.
constexpr double tinyEdge = 2 * BrushTree::epsilon;
// How far beyond the box the way out ends, in map units.
constexpr double beyondBox = 4.0;

} // namespace

TreePortals::TreePortals(const BrushTree& tree, std::size_t portalLimit)
    : tree(tree), outside(static_cast<NodeId>(tree.NodeCount())), portalLimit(portalLimit) {
    nodePortals.resize(tree.NodeCount() + 1);
    // The box's six faces, each between the root and the void.
    const Vector3& low = tree.Low();
    const Vector3& high = tree.High();
    SpacePlane faces[6];
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 n{axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
        faces[2 * axis] = {n, n.Dot(high)};
        faces[2 * axis + 1] = {n * -1.0, -n.Dot(low)};
    }
    for (const SpacePlane& face : faces) {
        Winding winding = Winding::OnPlane(face, tree.Reach());
        for (const SpacePlane& other : faces) {
            if (&other != &face && !winding.Empty() && other.normal.Dot(face.normal) > -0.5) {
                winding = winding.Clipped(other, false, 0.0);
            }
        }
        // Faces point out of the box, so the void lies in front.
        AddPortal({face, std::move(winding), {outside, tree.Root()}});
    }
    std::vector<NodeId> stack{tree.Root()};
    while (!stack.empty() && complete) {
        const NodeId node = stack.back();
        stack.pop_back();
        if (tree.IsLeaf(node)) {
            continue;
        }
        MakeNodePortal(node);
        SplitNodePortals(node);
        stack.push_back(tree.Child(node, 0));
        stack.push_back(tree.Child(node, 1));
    }
}

void TreePortals::AddPortal(Portal portal) {
    const std::uint32_t id = static_cast<std::uint32_t>(portals.size());
    nodePortals[portal.nodes[0]].push_back(id);
    nodePortals[portal.nodes[1]].push_back(id);
    portals.push_back(std::move(portal));
    complete = complete && portals.size() <= portalLimit;
}

void TreePortals::Detach(std::uint32_t portal, NodeId node) {
    std::vector<std::uint32_t>& list = nodePortals[node];
    const auto at = std::find(list.begin(), list.end(), portal);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
}

// The node's plane within its cell: a square on the plane cut by every portal round the cell.
void TreePortals::MakeNodePortal(NodeId node) {
    const SpacePlane& plane = tree.PlaneOf(node);
    Winding winding = Winding::OnPlane(plane, tree.Reach());
    for (std::uint32_t id : nodePortals[node]) {
        const Portal& p = portals[id];
        winding = winding.Clipped(p.plane, p.nodes[0] == node, 0.0);
        if (winding.Empty()) {
            return;
        }
    }
    if (!winding.Tiny(tinyEdge)) {
        AddPortal({plane, std::move(winding), {tree.Child(node, 0), tree.Child(node, 1)}});
    }
}

// Hands every portal of the node to its children, cut by its plane where it crosses it.
void TreePortals::SplitNodePortals(NodeId node) {
    const SpacePlane& plane = tree.PlaneOf(node);
    const NodeId front = tree.Child(node, 0);
    const NodeId back = tree.Child(node, 1);
    const std::vector<std::uint32_t> onNode = std::move(nodePortals[node]);
    nodePortals[node].clear();
    for (std::uint32_t id : onNode) {
        const int side = portals[id].nodes[0] == node ? 0 : 1;
        const NodeId other = portals[id].nodes[1 - side];
        Detach(id, other);
        Winding ahead, behind;
        portals[id].winding.Split(plane, BrushTree::epsilon, ahead, behind);
        const bool keepAhead = !ahead.Empty() && !ahead.Tiny(tinyEdge);
        const bool keepBehind = !behind.Empty() && !behind.Tiny(tinyEdge);
        if (keepAhead) {
            portals[id].winding = std::move(ahead);
            portals[id].nodes[side] = front;
            nodePortals[front].push_back(id);
            nodePortals[other].push_back(id);
        }
        if (keepBehind) {
            if (keepAhead) {
                Portal copy{
                    portals[id].plane, std::move(behind), {portals[id].nodes[0], portals[id].nodes[1]}};
                copy.nodes[side] = back;
                AddPortal(std::move(copy));
            } else {
                portals[id].winding = std::move(behind);
                portals[id].nodes[side] = back;
                nodePortals[back].push_back(id);
                nodePortals[other].push_back(id);
            }
        }
        // A portal with neither part left joined the cells by a sliver only: it is gone.
    }
}

bool TreePortals::Open(NodeId node) const {
    return node == outside || (tree.IsLeaf(node) && !tree.IsSolid(node));
}

void TreePortals::Flood(NodeId first) {
    from.assign(tree.NodeCount() + 1, unreached);
    from[first] = start;
    std::vector<NodeId> queue{first};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const NodeId node = queue[next];
        for (std::uint32_t id : nodePortals[node]) {
            const Portal& p = portals[id];
            const NodeId other = p.nodes[0] == node ? p.nodes[1] : p.nodes[0];
            if (from[other] == unreached && Open(other)) {
                from[other] = id;
                queue.push_back(other);
            }
        }
    }
}

void TreePortals::FloodFromOutside() {
    Flood(outside);
}

void TreePortals::FloodFromLeaf(NodeId leaf) {
    Flood(leaf);
}

std::vector<Vector3> TreePortals::WayOut(const Vector3& origin, NodeId leaf) const {
    std::vector<Vector3> way{origin};
    NodeId node = leaf;
    while (node != outside && from[node] != start && from[node] != unreached) {
        const Portal& p = portals[from[node]];
        way.push_back(p.winding.Centre());
        node = p.nodes[0] == node ? p.nodes[1] : p.nodes[0];
        if (node == outside) {
            // Across the box's face into the void.
            const double toward = p.nodes[0] == outside ? 1.0 : -1.0;
            way.push_back(way.back() + p.plane.normal * (toward * beyondBox));
        }
    }
    return way;
}
