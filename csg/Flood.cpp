/*
 * Searches for a way from an entity to the outside by growing two floods towards each other, box
 * by box, until they touch. Both share one table that records, for each box reached, its flood and
 * the box it was reached from. The outside queue and its position are kept between questions,
 * while an entity's queue lasts for one. When the floods meet, the recorded links are followed
 * from both sides of the meeting place and turned into points.
 */
#include "Flood.h"

#include <algorithm>

Flood::Flood(SpaceTree& tree, const WorldSolids& world) : tree(tree), world(world) {
    tree.LeavesOutside(outsideQueue);
    for (BoxId box : outsideQueue) {
        // A flood's first box is its own predecessor, which is how a walk back along the links
        // knows where to stop.
        Mark(box, outside, box);
    }
}

void Flood::Mark(BoxId box, Label label, BoxId from) {
    // The tables are sized to the tree's box count of the moment; LabelOf reads a box beyond their
    // end as unseen.
    if (labels.size() <= box) {
        labels.resize(tree.BoxCount(), unseen);
        previous.resize(tree.BoxCount(), none);
    }
    labels[box] = label;
    previous[box] = from;
}

std::optional<std::vector<Vector3>> Flood::WayOut(const Vector3& origin) {
    const BoxId start = Start(origin);
    if (start == none) {
        return std::nullopt;
    }
    if (LabelOf(start) == outside) {
        return Path(origin, none, start);
    }
    if (LabelOf(start) != unseen) {
        return std::nullopt;
    }
    // A number of its own for each entity's flood tells its boxes from those of earlier floods;
    // the first entity flooded gets 2.
    const Label entity = ++lastLabel;
    Mark(start, entity, start);
    std::vector<BoxId> entityQueue{start};
    std::size_t entityNext = 0;
    // A queue that runs dry has no box left to spread from and has not met the other flood, so
    // there is no way to report.
    while (outsideNext < outsideQueue.size() && entityNext < entityQueue.size()) {
        BoxId fromEntity = none;
        BoxId fromOutside = none;
        // The two result arguments change places between the calls, so fromEntity is the box on
        // the entity's side whichever flood makes the contact.
        if (Step(outsideQueue, outsideNext, outside, entity, fromOutside, fromEntity) ||
            Step(entityQueue, entityNext, entity, outside, fromEntity, fromOutside)) {
            return Path(origin, fromEntity, fromOutside);
        }
    }
    return std::nullopt;
}

bool Flood::Step(std::vector<BoxId>& queue, std::size_t& next, Label label, Label otherLabel, BoxId& own,
                 BoxId& other) {
    // The caller must make sure that the queue still holds an unread box. WayOut tests both queues
    // before each round, and a step on one never shortens the other.
    const BoxId box = queue[next++];
    tree.Neighbours(box, neighbours);
    for (BoxId n : neighbours) {
        if (!tree.IsOpen(n)) {
            continue;
        }
        const Label seen = LabelOf(n);
        if (seen == unseen) {
            Mark(n, label, box);
            queue.push_back(n);
        } else if (seen == otherLabel) {
            own = box;
            other = n;
            return true;
        }
    }
    return false;
}

Flood::BoxId Flood::Start(const Vector3& origin) {
    const BoxId own = tree.Locate(origin);
    if (tree.IsOpen(own)) {
        return own;
    }
    const Vector3 reach = Vector3{1.0, 1.0, 1.0} * startReach;
    std::vector<BoxId> near;
    tree.LeavesIn(origin - reach, origin + reach, near);
    std::erase_if(near, [&](BoxId box) { return !tree.IsOpen(box); });
    auto distance = [&](BoxId box) { return (tree.Centre(box) - origin).Length(); };
    // Stable, so that boxes equally far away keep the order the tree gave them and the choice is
    // repeatable.
    std::stable_sort(near.begin(), near.end(), [&](BoxId a, BoxId b) { return distance(a) < distance(b); });
    for (BoxId box : near) {
        if (world.Clear(origin, tree.Centre(box))) {
            return box;
        }
    }
    return none;
}

// The points are the origin, then the centre of each box and of the face it shares with the next;
// the last box's centre is replaced by a point just beyond the face it was entered by, outside the
// world box. Each straight piece lies in one open box, or, for the first and for a line out that
// cuts the way short, was checked to be clear of the brushes.
std::vector<Vector3> Flood::Path(const Vector3& origin, BoxId entityEnd, BoxId outsideEnd) const {
    std::vector<BoxId> chain;
    if (entityEnd != none) {
        chain.push_back(entityEnd);
        // Walks back from the meeting box to the entity's start, hence the reversal: links 9 to 7
        // to 5 give the chain 5, 7, 9.
        while (previous[chain.back()] != chain.back()) {
            chain.push_back(previous[chain.back()]);
        }
        std::reverse(chain.begin(), chain.end());
    }
    chain.push_back(outsideEnd);
    // The outside flood's links already lead outwards, so this half is appended in the order it is
    // walked.
    while (!tree.IsOutside(chain.back())) {
        chain.push_back(previous[chain.back()]);
    }
    std::vector<Vector3> points{origin, tree.Centre(chain.front())};
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Vector3 aLow = tree.Low(chain[i - 1]);
        const Vector3 aHigh = tree.High(chain[i - 1]);
        const Vector3 bLow = tree.Low(chain[i]);
        const Vector3 bHigh = tree.High(chain[i]);
        // Middle of the two boxes' overlap. With x ranges 0..16 and 16..48 it is (16 + 16) / 2 =
        // 16, on the common face; with y ranges 0..16 and 0..32 it is (0 + 16) / 2 = 8.
        const Vector3 shared = Vector3{std::max(aLow.x, bLow.x) + std::min(aHigh.x, bHigh.x),
                                       std::max(aLow.y, bLow.y) + std::min(aHigh.y, bHigh.y),
                                       std::max(aLow.z, bLow.z) + std::min(aHigh.z, bHigh.z)} *
                               0.5;
        points.push_back(shared);
        if (i + 1 < chain.size()) {
            points.push_back(tree.Centre(chain[i]));
            continue;
        }
        // Into the last box across that face, by half a grid cube or half the box.
        const Vector3 size = bHigh - bLow;
        Vector3 step;
        // The exact comparison needs both boxes to hold the same number for their common face. If
        // neither x nor y matches, z is taken to be the axis crossed.
        if (aHigh.x == bLow.x || aLow.x == bHigh.x) {
            step.x = std::min(SpaceTree::gridCube, size.x) / 2 * (aHigh.x == bLow.x ? 1.0 : -1.0);
        } else if (aHigh.y == bLow.y || aLow.y == bHigh.y) {
            step.y = std::min(SpaceTree::gridCube, size.y) / 2 * (aHigh.y == bLow.y ? 1.0 : -1.0);
        } else {
            step.z = std::min(SpaceTree::gridCube, size.z) / 2 * (aHigh.z == bLow.z ? 1.0 : -1.0);
        }
        points.push_back(shared + step);
    }
    if (points[0] == points[1]) {
        points.erase(points.begin());
    }
    world.CutShortAtFirstClearLine(points, SpaceTree::gridCube / 2);
    return points;
}
