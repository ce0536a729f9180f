/*
 * Prepares a World whose objects get their meshes by file name from a cache, which owns the meshes
 * and hands out plain pointers.
 */
#include "ObjectWorld.h"

#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"

#include <filesystem>

namespace testing_support {

ObjectWorld::ObjectWorld(std::string folder)
    : meshFolder(folder.empty() ? (std::filesystem::path(GameFolder()) / "meshes").string()
                                : std::move(folder)) {
    frame.world = &world();
    frame.dt = 0.04f;
    datamod::RegisterObjectFactories();
    world().FillIdPool(1000);
    // The loader holds this object's address, so the object must stay where it was constructed.
    world().SetMeshLoader([this](const std::string& name) { return Load(name); });
}

platform::Mesh* ObjectWorld::Load(const std::string& fileName) {
    std::unique_ptr<platform::Mesh>& mesh = meshes[fileName];
    if (!mesh) {
        mesh = std::make_unique<platform::Mesh>(fileName);
        const std::filesystem::path path = std::filesystem::path(meshFolder) / fileName;
        if (platform::Failed(mesh->Create(device, path.string()))) {
            // Drops the entry the lookup above created, so a later request tries the file again
            // instead of getting the failed mesh.
            meshes.erase(fileName);
            return nullptr;
        }
    }
    return mesh.get();
}

} // namespace testing_support
