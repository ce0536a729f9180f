/*
 * Builds the cell tree over the brushes' box grown by the margin, then the portals from that tree,
 * and finds the empty cell from which a search for a given point starts. The tree must be declared
 * before the portals, since members are built in order of declaration.
 */
#include "ExactSpace.h"

ExactSpace::ExactSpace(const WorldSolids& world, std::size_t limit)
    : world(world), tree(world.Solids(), world.Low() - Vector3{margin, margin, margin},
                         world.High() + Vector3{margin, margin, margin}, limit),
      portals(tree, tree.Complete() ? limit : 0) {}

bool ExactSpace::Complete() const {
    return tree.Complete() && portals.Complete();
}

BrushTree::NodeId ExactSpace::EmptyLeafNear(const Vector3& origin, Vector3& start, double reach) const {
    start = origin;
    const BrushTree::NodeId own = tree.LeafAt(origin);
    if (!tree.IsSolid(own)) {
        return own;
    }
    // Nearest first, in the 26 directions to the neighbours of a cube.
    for (double distance : {0.05, 0.5, 2.0, reach / 2, reach}) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    if (!dx && !dy && !dz) {
                        continue;
                    }
                    // Unit length puts all 26 probes equally far out: at distance 2, the (1, 1, 1)
                    // direction moves about 1.15 along each axis.
                    const Vector3 direction = Vector3{double(dx), double(dy), double(dz)}.Normalized();
                    const Vector3 p = origin + direction * distance;
                    const BrushTree::NodeId leaf = tree.LeafAt(p);
                    // The line test keeps the search from starting in a cell on the far side of a
                    // thin wall.
                    if (!tree.IsSolid(leaf) && world.Clear(origin, p)) {
                        start = p;
                        return leaf;
                    }
                }
            }
        }
    }
    return BrushTree::none;
}
