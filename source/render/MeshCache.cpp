#include "MeshCache.h"

#include "platform/ContentProblem.h"
#include "platform/Framework.h"

namespace render {

platform::Mesh* MeshCache::LoadMesh(const std::string& name) {
    // A hit costs no file-system search: objects and effects ask for their files while playing.
    if (auto it = meshes.find(name); it != meshes.end()) {
        return it->second.get();
    }
    if (!device) {
        return nullptr;
    }
    std::string path = "meshes\\" + name;
    std::string found;
    const bool exists = platform::FindMediaFile(path, found);
    if (exists) {
        path = found;
    }
    auto mesh = std::make_unique<platform::Mesh>(name);
    std::string errors;
    if (platform::Failed(mesh->Create(*device, path, &errors))) {
        // The reader's own words say where in the file and what it expected there.
        std::string why = exists ? "it cannot be read as a mesh" : "not found";
        if (exists && !errors.empty()) {
            // The file is named already: "PATH:LINE: ..." says "line LINE: ...".
            if (errors.rfind(path + ":", 0) == 0) {
                errors = "line " + errors.substr(path.size() + 1);
            }
            why += " (" + errors + ")";
        }
        platform::ReportContentProblem(path, why);
        return nullptr;
    }
    for (auto& material : mesh->Materials()) {
        material.ambient = material.diffuse;
    }
    platform::Mesh* raw = mesh.get();
    meshes.emplace(name, std::move(mesh));
    return raw;
}

void MeshCache::ReleaseAll() {
    for (auto& [name, mesh] : meshes) {
        mesh->Destroy();
    }
    meshes.clear();
}

} // namespace render
