/*
 * Creates game objects under ids taken from a pool, keeps them in one list per kind, and gives
 * each id back when its object is removed. FillIdPool has to run before the first CreateObject,
 * which returns null on an empty pool. The single and bulk removals all end in RemoveAt, so ids
 * are returned in one place. LoadLevel and DeleteLevel replace only the level and do not clear the
 * lists themselves.
 */
#include "World.h"

#include "DataMod/GameObjectFactory.h"

namespace shell {

namespace {
World* current = nullptr;
constexpr ObjectKind removalOrder[] = {KindBomb, KindCoin, KindEnemy, KindPlayer, KindGoal, KindBlast};
} // namespace

World::World() = default;
// Members are destroyed in reverse order of declaration, so without this loop the level, declared
// last, would go before the lists.
World::~World() {
    // Objects may look at the level while they go, so they go first.
    for (auto& list : lists) {
        list.clear();
    }
}

World& World::Get() {
    // Also reached after SetCurrent(nullptr): the next call falls back to the same static World,
    // with whatever it still holds.
    if (!current) {
        static World world;
        current = &world;
    }
    return *current;
}

void World::SetCurrent(World* world) {
    current = world;
}

void World::FillIdPool(int count) {
    // Live objects are not looked at, so refilling while some exist would hand out their ids a
    // second time.
    idPool.clear();
    for (int i = 0; i < count; ++i) {
        idPool.push_back(i);
    }
}

objects::GameObject* World::CreateObject(const std::string& className, ObjectKind kind, int* idOut) {
    if (kind < 0 || kind >= KindCount || idPool.empty()) {
        return nullptr;
    }
    int id = idPool.front();
    idPool.pop_front();
    auto object = datamod::FactoryRegistry::Get().Create(className, id);
    if (!object) {
        idPool.push_front(id);
        return nullptr;
    }
    objects::GameObject* raw = object.get();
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

objects::GameObject* World::FindById(int id, ObjectKind kind) {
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
    // The id must be read before the reset empties the slot. At the back of a full pool 0..999, a
    // freed id 0 is reused only after 999.
    idPool.push_back(list[index]->id);
    // Delete before erasing: a destructor may still walk the list it is in.
    list[index].reset();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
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
    // RemoveAt slides the next object into slot i, so i moves on only past a survivor; with two
    // dead objects in front it stays at 0 twice.
    while (i < list.size()) {
        if (list[i]->dead) {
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

datamod::Level* World::LoadLevel(const std::string& path) {
    DeleteLevel();
    level = std::make_unique<datamod::Level>(path);
    return level.get();
}

void World::DeleteLevel() {
    level.reset();
}

} // namespace shell
