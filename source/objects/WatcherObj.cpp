/*
 * Gives the object its mesh, origin position and unit scale; Update is empty because the behaviour
 * that drives it lives elsewhere.
 */
#include "WatcherObj.h"

namespace objects {

std::unique_ptr<GameObject> WatcherObj::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<WatcherObj>(id, meshes);
}

WatcherObj::WatcherObj(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("watcher.x", ObjectEffect::BasicLighting, meshes);
    position = {};
    scale = {1, 1, 1};
}

void WatcherObj::Update(PlayFrame&) {}

} // namespace objects
