/*
 * Owns the game's objects in one list per kind and lends each an id from a queue. CreateObject
 * takes an id from the front and RemoveAt puts it back at the end, so a freed id rests as long as
 * possible before reuse. Bulk removal and the sweep of dead objects both go through RemoveAt,
 * which also tells the listeners; the destructor just clears the lists.
 */
#include "World.h"

#include "FactoryRegistry.h"

namespace objects {

namespace {
// RemoveAll and Sweep reach just the kinds listed here, in this order.
constexpr ObjectKind removalOrder[] = {KindBomb, KindCoin, KindEnemy, KindPlayer, KindGoal, KindBlast};
} // namespace

World::World() = default;
World::~World() {
    // Kind by kind, in list order, as the objects have always gone.
    for (auto& list : lists) {
        list.clear();
    }
}

// Ignores ids still in use, so it must run while no objects are alive or ids would repeat.
void World::FillIdPool(int count) {
    idPool.clear();
    for (int i = 0; i < count; ++i) {
        idPool.push_back(i);
    }
}

GameObject* World::CreateObject(const std::string& className, ObjectKind kind, int* idOut) {
    if (kind < 0 || kind >= KindCount || idPool.empty()) {
        return nullptr;
    }
    int id = idPool.front();
    idPool.pop_front();
    auto object = FactoryRegistry::Get().Create(className, id, meshes);
    if (!object) {
        // Back to the front, so a failed creation leaves the id order unchanged.
        idPool.push_front(id);
        return nullptr;
    }
    GameObject* raw = object.get();
    lists[kind].push_back(std::move(object));
    if (idOut) {
        *idOut = id;
    }
    return raw;
}

ObjectList* World::Objects(int kind) {
    if (kind < 0 || kind >= KindCount) {
        return nullptr;
    }
    return &lists[kind];
}

const ObjectList* World::Objects(int kind) const {
    return const_cast<World*>(this)->Objects(kind);
}

GameObject* World::FindById(int id, ObjectKind kind) {
    ObjectList* list = Objects(kind);
    if (!list) {
        return nullptr;
    }
    for (auto& o : *list) {
        if (o->id == id) {
            return o.get();
        }
    }
    return nullptr;
}

void World::RemoveAt(ObjectKind kind, std::size_t index) {
    ObjectList& list = lists[kind];
    if (index >= list.size()) {
        return;
    }
    // Out of the list first: a destructor that walks its own kind's list finds neither itself
    // nor a hole.
    std::unique_ptr<GameObject> doomed = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    idPool.push_back(doomed->id);
    // Listeners see the object still intact but already out of its list, so FindById no longer
    // returns it.
    for (const auto& entry : removalListeners) {
        entry.second(*doomed);
    }
    doomed.reset();
}

int World::AddRemovalListener(RemovalListener listener) {
    removalListeners.emplace_back(nextListenerHandle, std::move(listener));
    return nextListenerHandle++;
}

void World::RemoveRemovalListener(int handle) {
    std::erase_if(removalListeners, [handle](const auto& entry) { return entry.first == handle; });
}

void World::RemoveAllOfKind(ObjectKind kind) {
    while (!lists[kind].empty()) {
        RemoveAt(kind, 0);
    }
}

void World::RemoveAll() {
    for (ObjectKind k : removalOrder) {
        RemoveAllOfKind(k);
    }
}

void World::SweepKind(ObjectKind kind) {
    ObjectList& list = lists[kind];
    std::size_t i = 0;
    while (i < list.size()) {
        if (list[i]->dead) {
            // The index stays put because erasing moves the next object into this slot.
            RemoveAt(kind, i);
        } else {
            ++i;
        }
    }
}

void World::Sweep() {
    for (ObjectKind k : removalOrder) {
        SweepKind(k);
    }
}

} // namespace objects
