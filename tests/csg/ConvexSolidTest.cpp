// The exact tests of a brush against a box, a point and a segment that the leak check rests on:
// touching is not overlapping, and a slanted face or edge separates as exactly as an upright one.
#include "ConvexSolid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The corner of a cube cut off by a slanted face: x, y, z >= 0 and x + y + z <= 64.
ConvexSolid Corner() {
    const double s = 1.0 / std::sqrt(3.0);
    return ConvexSolid({{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {s, s, s}}, {0, 0, 0, 64 * s},
                       {{0, 0, 0}, {64, 0, 0}, {0, 64, 0}, {0, 0, 64}});
}

TEST(CsgConvexSolid, ClassifiesBoxesTouchingNearOrInsideExactly) {
    using Relation = ConvexSolid::Relation;
    struct Case {
        const char* label;
        Vector3 low;
        Vector3 high;
        Relation relation;
    } cases[] = {
        {"far away", {100, 100, 100}, {108, 108, 108}, Relation::Outside},
        {"sharing an upright face", {-8, 0, 0}, {0, 8, 8}, Relation::Outside},
        {"a corner on the slanted face", {32, 16, 16}, {40, 24, 24}, Relation::Outside},
        {"one unit through the slanted face", {31, 16, 16}, {39, 24, 24}, Relation::Overlaps},
        // Only the axis across the slanted face's lower edge separates this one: the box's
        // corner is below the floor of the corner and its top beyond the slanted face.
        {"beside the lower slanted edge", {34, 34, -6}, {44, 44, 4}, Relation::Outside},
        {"into the lower slanted edge", {28, 28, -6}, {38, 38, 4}, Relation::Overlaps},
        {"inside", {4, 4, 4}, {12, 12, 12}, Relation::Contains},
        {"inside and touching two faces", {0, 0, 0}, {8, 8, 8}, Relation::Contains},
        {"round the whole corner", {-8, -8, -8}, {72, 72, 72}, Relation::Overlaps},
    };
    const ConvexSolid corner = Corner();
    for (const Case& c : cases) {
        EXPECT_EQ(corner.Classify(c.low, c.high), c.relation) << c.label;
    }
}

TEST(CsgConvexSolid, PointsAndSegmentsInsideAreThoseWellPastTheFaces) {
    const ConvexSolid corner = Corner();
    struct PointCase {
        Vector3 point;
        bool inside;
    } points[] = {
        {{10, 10, 10}, true},   {{0, 10, 10}, false}, // on an upright face
        {{20, 20, 24}, false},                        // on the slanted face
        {{20, 20, 23.9}, true}, {{-1, 10, 10}, false},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(corner.ContainsPoint(c.point), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    struct SegmentCase {
        const char* label;
        Vector3 from;
        Vector3 to;
        bool crosses;
    } segments[] = {
        {"through the middle", {-10, 10, 10}, {60, 10, 10}, true},
        {"along the slanted face", {64, 0, 0}, {0, 32, 32}, false},
        {"along an upright face", {0, -10, 10}, {0, 70, 10}, false},
        {"past the slanted edge", {40, 40, -10}, {40, 40, 10}, false},
        {"ending just inside", {-10, 10, 10}, {1, 10, 10}, true},
    };
    for (const SegmentCase& c : segments) {
        EXPECT_EQ(corner.CrossedBy(c.from, c.to), c.crosses) << c.label;
    }
}

} // namespace
