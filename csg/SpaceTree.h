// The space in and around the world brushes' box cut into boxes, refined only where it is asked
// about. A box is open when it overlaps no solid, solid when it lies inside one, and otherwise cut
// in two: first where a whole slab of it is clear of every solid's bounding box, then at a face of
// such a bounding box, and, where only slanted faces are left, on a grid of cubes like an octree.
// A box that lies within one cube of that grid and still overlaps a solid is left uncut: it is in
// doubt, and a finer grid may cut it later.
//
// Open boxes are really empty, so a way through face-sharing open boxes is a way through the
// level, whatever the walls' thickness or slant. Cutting at the solids' own faces fits
// axis-aligned brushes exactly, with a handful of boxes each, where a grid would cut every face
// into small cubes; the grid only serves slanted faces, which no cut fits. The finest grid, of
// 8-unit cubes, keeps a column of open cubes through any axis-aligned opening 16 units wide, at
// any offset.
#pragma once

#include "BlockVector.h"
#include "ConvexSolid.h"
#include "Vector3.h"

#include <cstdint>
#include <vector>

class SpaceTree {
  public:
    using BoxId = std::uint32_t;

    // The cube of the finest grid, in map units.
    static constexpr double gridCube = 8.0;
    // How far the tree reaches beyond the box it is built around, in map units.
    static constexpr double margin = 2 * gridCube;

    // Covers the box from `low` to `high` (the inner box) and a margin around it, which no solid
    // reaches. The grid starts at its finest. Past `boxLimit` boxes nothing more is cut: the
    // boxes left in doubt then hide what they hold, and Stopped() says so.
    SpaceTree(const std::vector<ConvexSolid>& solids, const Vector3& low, const Vector3& high,
              std::size_t boxLimit);

    // The grid's cubes become gridCube times 2 to the power `doublings` units wide. Boxes in
    // doubt at a coarser grid are cut further when next asked about.
    void SetGridDoublings(int doublings);

    // A leaf box whose closed box holds the point (an open one if there is one), which must lie
    // in the inner box.
    BoxId Locate(const Vector3& point);
    // The leaf boxes that overlap the box from `low` to `high` in more than a face.
    void LeavesIn(const Vector3& low, const Vector3& high, std::vector<BoxId>& leaves);
    // The leaf boxes outside the inner box: open, and all one space that reaches infinity.
    void LeavesOutside(std::vector<BoxId>& leaves);
    // The leaf boxes that share part of a face with the leaf `box`, in a fixed order.
    void Neighbours(BoxId box, std::vector<BoxId>& neighbours);

    bool IsOpen(BoxId box) const { return boxes[box].state == State::Open; }
    // True when the box shares no volume with the inner box.
    bool IsOutside(BoxId box) const;
    const Vector3& InnerLow() const { return innerLow; }
    const Vector3& InnerHigh() const { return innerHigh; }
    Vector3 Low(BoxId box) const { return boxes[box].low; }
    Vector3 High(BoxId box) const { return boxes[box].high; }
    Vector3 Centre(BoxId box) const { return (boxes[box].low + boxes[box].high) * 0.5; }
    // Every box made so far; ids are below this.
    std::size_t BoxCount() const { return boxes.size(); }
    // True once a box was left uncut because the tree had reached its limit.
    bool Stopped() const { return stopped; }

  private:
    enum class State : std::uint8_t { Open, Solid, Mixed, Split };

    struct Box {
        Vector3 low;
        Vector3 high;
        BoxId parent = 0;
        // A split box's halves are boxes `first` and `first` + 1; a mixed box overlaps the `count`
        // solids listed in `overlaps` from `first` on.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        State state = State::Open;
        // For a mixed box: 1 + the grid doublings at which it was found too small to cut, 0
        // when it never was.
        std::uint8_t keptAt = 0;
    };

    // Classifies a new box against the solids `candidates` (a range of `overlaps`) and adds it.
    void Add(Box box, std::uint32_t candidatesBegin, std::uint32_t candidatesCount);
    // Cuts a mixed box in two, or leaves it in doubt when the present grid has no cut for it.
    void Split(BoxId box);
    // Where to cut a mixed box: an axis and a coordinate strictly inside it; false when none.
    bool ChooseCut(const Box& box, int& axis, double& at) const;
    template <class Meets> void Collect(BoxId box, const Meets& meets, std::vector<BoxId>& leaves);

    const std::vector<ConvexSolid>& solids;
    Vector3 innerLow;
    Vector3 innerHigh;
    std::size_t boxLimit;
    bool stopped = false;
    int doublings = 0;
    double grid = gridCube;
    BlockVector<Box> boxes;
    std::vector<std::uint32_t> overlaps;
};
