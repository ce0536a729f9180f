/*
 * Maps a whole archive file into memory and finds texture sizes in it by name. The constructor
 * acquires the mapping, a move hands it on and Release gives it up, so one object at a time owns
 * it. FindTexture asks the caller's table first, then walks the directory in the mapped bytes and
 * adds a match to that table, which answers later requests for the name.
 */
#include "WadArchive.h"

#include "CWADException.h"
#include "TextureTable.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t textureLumpType = 0x43;
constexpr std::size_t headerSize = 12;
constexpr std::size_t entrySize = 32;
constexpr std::size_t lumpStartSize = 24;
constexpr std::size_t nameSize = 16;

// Builds the value from single bytes, lowest first, so neither the host's byte order nor an
// unaligned offset matters: bytes 1, 2, 0, 0 give 513.
std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

WadArchive::WadArchive(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw CWADException(static_cast<std::uint32_t>(errno));
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        throw CWADException(static_cast<std::uint32_t>(error));
    }
    // mmap refuses a length of 0 with EINVAL, which is how an empty archive is reported.
    void* view = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // Saved before close, which may overwrite errno; it has meaning only if mmap failed. The
    // mapping outlives the descriptor.
    int error = errno;
    ::close(fd);
    if (view == MAP_FAILED) {
        throw CWADException(static_cast<std::uint32_t>(error));
    }
    data = static_cast<const unsigned char*>(view);
    size = static_cast<std::size_t>(info.st_size);
}

WadArchive::~WadArchive() {
    Release();
}

WadArchive::WadArchive(WadArchive&& other) noexcept : data(other.data), size(other.size) {
    // Without this, both destructors would unmap the same range.
    other.data = nullptr;
    other.size = 0;
}

WadArchive& WadArchive::operator=(WadArchive&& other) noexcept {
    if (this != &other) {
        Release();
        data = other.data;
        size = other.size;
        other.data = nullptr;
        other.size = 0;
    }
    return *this;
}

void WadArchive::Release() {
    if (data != nullptr) {
        ::munmap(const_cast<unsigned char*>(data), size);
        data = nullptr;
        size = 0;
    }
}

const TextureInfo* WadArchive::FindTexture(TextureTable& table, const std::string& name) const {
    if (const TextureInfo* known = table.Find(name)) {
        return known;
    }
    if (size < headerSize) {
        throw CWADException(std::string("WAD3 file is malformed."));
    }
    if (std::memcmp(data, "WAD3", 4) != 0) {
        throw CWADException(std::string("Invalid WAD3 header id."));
    }
    // Widened to 64 bits because the sum below could wrap in 32. With 2 entries at offset 100 the
    // file needs 164 bytes.
    std::uint64_t entryCount = ReadU32(data + 4);
    std::uint64_t directoryOffset = ReadU32(data + 8);
    if (entryCount * entrySize + directoryOffset > size) {
        throw CWADException(std::string("WAD3 file is malformed."));
    }
    for (std::uint64_t i = 0; i < entryCount; ++i) {
        const unsigned char* entry = data + directoryOffset + i * entrySize;
        if (entry[12] != textureLumpType) {
            continue;
        }
        const char* entryName = reinterpret_cast<const char*>(entry + 16);
        // A name may fill all 16 bytes with no terminating zero, so the length is capped there.
        std::string lumpName(entryName, strnlen(entryName, nameSize));
        if (!TextureTable::SameName(lumpName, name)) {
            continue;
        }
        std::uint64_t offset = ReadU32(entry);
        // These 24 bytes reach past the width at 16 and the height at 20, four bytes each.
        if (offset + lumpStartSize > size) {
            throw CWADException(std::string("Invalid lump entry; filepos is malformed."));
        }
        return &table.Add(name, ReadU32(data + offset + 16), ReadU32(data + offset + 20));
    }
    return nullptr;
}
