// The textures a map uses, in order of first use. A texture's position in the table is its id and
// the index that compiled polygons carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WadArchive;

struct TextureInfo {
    std::string name; // spelled as at its first use in the map
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int id = 0;
};

class TextureTable {
  public:
    // The entry whose name equals `name` ignoring ASCII case, or nullptr.
    const TextureInfo* Find(const std::string& name) const;
    // Appends a texture with the next id; the returned reference is valid until the next Add.
    const TextureInfo& Add(const std::string& name, std::uint32_t width, std::uint32_t height);
    // Looks the name up in the table, then in each archive in order until one has it.
    // Returns nullptr when no archive has it. Throws CWADException for a malformed archive.
    const TextureInfo* Lookup(const std::string& name, const std::vector<WadArchive>& archives);

    const std::vector<TextureInfo>& Entries() const { return entries; }
    std::size_t Size() const { return entries.size(); }

    static bool SameName(const std::string& a, const std::string& b);

  private:
    std::vector<TextureInfo> entries;
};
