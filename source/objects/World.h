// The registry of everything alive in a level: the current Level and every game object in
// six lists by kind. Hands out ids 0..999 from a first-in, first-out pool; objects are created
// only here (through the factory registry) and deleted only here (RemoveAt).
#pragma once

#include "DataMod/Level.h"
#include "objects/GameObject.h"
#include "objects/ObjectKind.h"
#include "platform/Replaceable.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell {

using objects::KindBlast;
using objects::KindBomb;
using objects::KindCoin;
using objects::KindCount;
using objects::KindEnemy;
using objects::KindGoal;
using objects::KindPlayer;
using objects::ObjectKind;
using objects::ObjectList;

class World : public platform::Replaceable<World> {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The pool becomes exactly 0..count-1 in ascending order.
    void FillIdPool(int count);
    // Null when the class name is unknown (the id goes back to the front of the pool) or when
    // all ids are in use. The object's fields are the caller's to set.
    objects::GameObject* CreateObject(const std::string& className, ObjectKind kind, int* idOut = nullptr);
    // The list of a kind 0..5, or null for any other value. Walked in creation order.
    ObjectList* Objects(int kind);
    objects::GameObject* FindById(int id, ObjectKind kind);
    // Takes the object out of its list, returns its id to the back of the pool, tells the
    // removal listeners and deletes it. While its destructor runs the list holds neither the
    // object nor an empty slot.
    void RemoveAt(ObjectKind kind, std::size_t index);
    void RemoveAllOfKind(ObjectKind kind);
    // Bombs, coins, enemies, player, goals, blasts.
    void RemoveAll();
    // Deletes the objects whose removal flag is set; survivors keep their order.
    void SweepKind(ObjectKind kind);
    void Sweep();

    // Deletes any current level, then loads the new one onto the device (may be null for a
    // level without world polygons) with its textures from loadTexture. If loading throws, the
    // World stays without a level and the exception passes on.
    datamod::Level* LoadLevel(const std::string& path, platform::Device* device = nullptr,
                              const datamod::TextureLoader& loadTexture = {});
    void DeleteLevel();
    datamod::Level* CurrentLevel() const { return level.get(); }
    // The current level's world polygons for the ray and contact queries; empty without a level.
    objects::LevelView Geometry() const;

    // Called with every object just before it is deleted, so that whoever points at it (the
    // camera) lets go in the same sweep. Returns a handle for RemoveRemovalListener.
    using RemovalListener = std::function<void(const objects::GameObject&)>;
    int AddRemovalListener(RemovalListener listener);
    void RemoveRemovalListener(int handle);

    std::size_t FreeIds() const { return idPool.size(); }
    const std::deque<int>& IdPool() const { return idPool; }

  private:
    std::deque<int> idPool;
    std::array<ObjectList, KindCount> lists;
    std::unique_ptr<datamod::Level> level;
    std::vector<std::pair<int, RemovalListener>> removalListeners;
    int nextListenerHandle = 0;
};

} // namespace shell
