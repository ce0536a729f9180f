// The registry of everything alive in a level: every game object in six lists by kind, and a
// read-only view of the current level's polygons, which the game that owns the level hands in.
// Hands out ids 0..999 from a first-in, first-out pool; objects are created only here (through
// the factory registry) and deleted only here (RemoveAt).
#pragma once

#include "GameObject.h"
#include "LevelPolygon.h"
#include "MeshLoader.h"
#include "ObjectKind.h"

#include "platform/Replaceable.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace objects {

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
    GameObject* CreateObject(const std::string& className, ObjectKind kind, int* idOut = nullptr);
    // The list of a kind 0..5, or null for any other value. Walked in creation order.
    ObjectList* Objects(int kind);
    const ObjectList* Objects(int kind) const;
    GameObject* FindById(int id, ObjectKind kind);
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

    // The current level's world polygons for the ray and contact queries; empty without a level.
    // The view stays valid until the game that owns the level replaces or clears it.
    LevelView Geometry() const { return geometry; }
    void SetGeometry(LevelView view) { geometry = view; }

    // Where the objects made from now on get their meshes; none: they have no mesh.
    void SetMeshLoader(MeshLoader loader) { meshes = std::move(loader); }

    // Called with every object just before it is deleted, so that whoever points at it (the
    // camera) lets go in the same sweep. Returns a handle for RemoveRemovalListener.
    using RemovalListener = std::function<void(const GameObject&)>;
    int AddRemovalListener(RemovalListener listener);
    void RemoveRemovalListener(int handle);

    std::size_t FreeIds() const { return idPool.size(); }
    const std::deque<int>& IdPool() const { return idPool; }

  private:
    std::deque<int> idPool;
    std::array<ObjectList, KindCount> lists;
    LevelView geometry;
    MeshLoader meshes;
    std::vector<std::pair<int, RemovalListener>> removalListeners;
    int nextListenerHandle = 0;
};

} // namespace objects
