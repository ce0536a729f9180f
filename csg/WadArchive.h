// A WAD3 texture archive mapped read-only into memory. Only the directory and the sizes of
// the texture lumps are ever read; pixel data is left alone.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

class TextureTable;
struct TextureInfo;

class WadArchive {
  public:
    // Maps the whole file. Throws CWADException with the system error code when the file cannot be
    // opened, sized or mapped (an empty file cannot be mapped).
    explicit WadArchive(const std::filesystem::path& path);
    ~WadArchive();
    WadArchive(WadArchive&& other) noexcept;
    WadArchive& operator=(WadArchive&& other) noexcept;
    WadArchive(const WadArchive&) = delete;
    WadArchive& operator=(const WadArchive&) = delete;

    const unsigned char* Data() const { return data; }
    std::size_t Size() const { return size; }

    // Returns the table's entry when the name is already known, otherwise the entry appended for
    // this archive's texture lump of that name (case ignored), or nullptr when the archive has none.
    // Throws CWADException with a message when the header, directory or lump offset is malformed.
    const TextureInfo* FindTexture(TextureTable& table, const std::string& name) const;

  private:
    void Release();

    const unsigned char* data = nullptr;
    std::size_t size = 0;
};
