// The registry of everything alive in a level: the current Level and every game object in
// six lists by kind. Hands out ids 0..999 from a first-in, first-out pool; objects are created
// only here (through the factory registry) and deleted only here (RemoveAt).
#pragma once

#include "DataMod/Level.h"
#include "objects/GameObject.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace shell {

enum ObjectKind : int {
    KindPlayer = 0,
    KindEnemy = 1,
    KindCoin = 2,
    KindBomb = 3,
    KindGoal = 4,
    KindBlast = 5
};
constexpr int KindCount = 6;

using ObjectList = std::vector<std::unique_ptr<objects::GameObject>>;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The process-wide World (tests may put another in its place with SetCurrent).
    static World& Get();
    static void SetCurrent(World* world);

    // The pool becomes exactly 0..count-1 in ascending order.
    void FillIdPool(int count);
    // Null when the class name is unknown (the id goes back to the front of the pool) or when
    // all ids are in use. The object's fields are the caller's to set.
    objects::GameObject* CreateObject(const std::string& className, ObjectKind kind, int* idOut = nullptr);
    // The list of a kind 0..5, or null for any other value. Walked in creation order.
    ObjectList* Objects(int kind);
    objects::GameObject* FindById(int id, ObjectKind kind);
    // Returns the id to the back of the pool and deletes the object.
    void RemoveAt(ObjectKind kind, std::size_t index);
    void RemoveAllOfKind(ObjectKind kind);
    // Bombs, coins, enemies, player, goals, blasts.
    void RemoveAll();
    // Deletes the objects whose removal flag is set; survivors keep their order.
    void SweepKind(ObjectKind kind);
    void Sweep();

    // Deletes any current level, then loads the new one. If loading throws, the World stays
    // without a level and the exception passes on.
    datamod::Level* LoadLevel(const std::string& path);
    void DeleteLevel();
    datamod::Level* CurrentLevel() const { return level.get(); }

    std::size_t FreeIds() const { return idPool.size(); }
    const std::deque<int>& IdPool() const { return idPool; }

  private:
    std::deque<int> idPool;
    std::array<ObjectList, KindCount> lists;
    std::unique_ptr<datamod::Level> level;
};

} // namespace shell
