#include "WatcherObj.h"

namespace objects {

std::unique_ptr<GameObject> WatcherObj::Factory::Create(int id) {
    return std::make_unique<WatcherObj>(id);
}

WatcherObj::WatcherObj(int id) : GameObject(id) {
    UseMesh("watcher.x", ObjectEffect::BasicLighting);
    position = {};
    scale = {1, 1, 1};
}

void WatcherObj::Update(double, float) {}

} // namespace objects
