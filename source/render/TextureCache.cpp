/*
 * Turns a texture name into a device texture: a map lookup first, then a media search and a load,
 * kept under the name as asked for.
 */
#include "TextureCache.h"

#include "platform/ContentProblem.h"
#include "platform/Framework.h"

namespace render {

platform::Texture* TextureCache::LoadTexture(const std::string& name) {
    // A hit costs no file-system search: objects and effects ask for their files while playing.
    if (auto it = textures.find(name); it != textures.end()) {
        return it->second.get();
    }
    if (!device) {
        return nullptr;
    }
    std::string path = "textures\\" + name;
    std::string found;
    // Without a find the plain relative path is still tried; `exists` then decides the wording of
    // the report.
    const bool exists = platform::FindMediaFile(path, found);
    if (exists) {
        path = found;
    }
    auto texture = device->CreateTextureFromFile(path);
    if (!texture) {
        platform::ReportContentProblem(path, exists ? "it cannot be read as an image" : "not found");
        return nullptr;
    }
    // Taken before the move empties `texture`.
    platform::Texture* raw = texture.get();
    textures.emplace(name, std::move(texture));
    return raw;
}

void TextureCache::ReleaseAll() {
    textures.clear();
}

} // namespace render
