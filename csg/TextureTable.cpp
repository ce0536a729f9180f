/*
 * Keeps one growing list of textures, searched linearly by name. Lookup leaves that search to each
 * archive's FindTexture, which reads its directory only for a name the list lacks and calls Add on
 * a match.
 */
#include "TextureTable.h"

#include "WadArchive.h"

bool TextureTable::SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

const TextureInfo* TextureTable::Find(const std::string& name) const {
    for (const TextureInfo& info : entries) {
        if (SameName(info.name, name)) {
            return &info;
        }
    }
    return nullptr;
}

const TextureInfo& TextureTable::Add(const std::string& name, std::uint32_t width, std::uint32_t height) {
    // The id is the size before the append, so the first entry gets 0. Growth may move the
    // entries, which also invalidates pointers from Find.
    entries.push_back({name, width, height, static_cast<int>(entries.size())});
    return entries.back();
}

const TextureInfo* TextureTable::Lookup(const std::string& name, const std::vector<WadArchive>& archives) {
    for (const WadArchive& archive : archives) {
        const TextureInfo* info = archive.FindTexture(*this, name);
        if (info != nullptr) {
            return info;
        }
    }
    return nullptr;
}
