// The grid the hull checks use to find nearby brushes: it must never miss a box that holds the
// point, or those checks would quietly test less.
#include "BoxGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

bool Holds(const Vector3& lo, const Vector3& hi, const Vector3& p) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

TEST(CsgBoxGrid, CandidatesIncludeEveryBoxHoldingThePoint) {
    std::mt19937 random(11u);
    std::uniform_real_distribution<double> place(-20.0, 20.0);
    std::uniform_real_distribution<double> size(0.0, 3.0);
    std::vector<std::pair<Vector3, Vector3>> boxes;
    for (int i = 0; i < 400; ++i) {
        const Vector3 lo{place(random), place(random), place(random)};
        // Every fortieth box spans far more cells than the grid files a box under.
        const double stretch = i % 40 == 0 ? 30.0 : 1.0;
        boxes.push_back({lo, lo + Vector3{size(random), size(random), size(random)} * stretch});
    }
    // A flat box, lying on cell boundaries, and one that is not finite.
    boxes.push_back({{-2, 0, -2}, {2, 0, 2}});
    boxes.push_back({{0, 0, 0}, {std::numeric_limits<double>::infinity(), 1, 1}});
    BoxGrid grid(1.0);
    for (const auto& [lo, hi] : boxes) {
        grid.Add(lo, hi);
    }
    std::vector<Vector3> points;
    for (int i = 0; i < 2000; ++i) {
        points.push_back({place(random), place(random), place(random)});
    }
    // Corners of boxes and points on cell boundaries are where rounding would lose a box.
    for (std::size_t b = 0; b < 50; ++b) {
        points.push_back(boxes[b].first);
        points.push_back(boxes[b].second);
    }
    points.push_back({0, 0, 0});
    points.push_back({1e6, 0.5, 0.5});
    std::vector<std::size_t> found;
    std::size_t held = 0;
    for (const Vector3& p : points) {
        grid.Candidates(p, found);
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (Holds(boxes[b].first, boxes[b].second, p)) {
                ++held;
                EXPECT_NE(std::find(found.begin(), found.end(), b), found.end())
                    << "box " << b << " missed at " << p.x << " " << p.y << " " << p.z;
            }
        }
    }
    EXPECT_GT(held, 2000u);
}

// Filing is the point of the grid: a small box is not offered for a far point.
TEST(CsgBoxGrid, FarBoxesAreNotCandidates) {
    BoxGrid grid(1.0);
    grid.Add({0, 0, 0}, {0.5, 0.5, 0.5});
    grid.Add({10, 10, 10}, {10.5, 10.5, 10.5});
    std::vector<std::size_t> found;
    grid.Candidates({0.25, 0.25, 0.25}, found);
    EXPECT_EQ(found, (std::vector<std::size_t>{0}));
    grid.Candidates({5, 5, 5}, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
