// The six lists a level's objects live in, and the list type itself. The World keeps one list
// per kind; updates, drawing and removal walk the lists in orders of their own.
#pragma once

#include <memory>
#include <vector>

namespace objects {

class GameObject;

enum ObjectKind : int {
    KindPlayer = 0,
    KindEnemy = 1,
    KindCoin = 2,
    KindBomb = 3,
    KindGoal = 4,
    KindBlast = 5
};
constexpr int KindCount = 6;

// Owns its objects; walked in creation order.
using ObjectList = std::vector<std::unique_ptr<GameObject>>;

} // namespace objects
