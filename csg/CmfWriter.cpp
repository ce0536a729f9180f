/*
 * Builds the whole level in memory, then puts it on disk in one replacement. Serialize finds the
 * first entity's "wad" pair and appends counts, names and entity records through ByteSink. Write
 * calls Serialize before it creates a file, so a map without that pair leaves the disk untouched,
 * and then hands the finished bytes to WriteAll. Counts precede the lists they describe, so each
 * count must be derived just as its list is written.
 */
#include "CmfWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends to the caller's vector through a reference, so that vector must outlive the sink.
class ByteSink {
  public:
    explicit ByteSink(std::vector<unsigned char>& bytes) : bytes(bytes) {}

    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    // Narrows to float and copies the bit pattern, so the byte order is U32's: 128.0 is 0x43000000
    // and goes out as 00 00 00 43.
    void F32(double value) {
        float narrow = static_cast<float>(value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &narrow, sizeof bits);
        U32(bits);
    }
    // No length is stored: the closing zero alone marks the end, and an empty string is a single
    // zero byte.
    void String(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    void Raw(const char* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); }

  private:
    std::vector<unsigned char>& bytes;
};

// Among duplicate "wad" keys the first wins. The pointer reaches into `entities` and holds only
// while that vector stays unchanged.
const Property* FindWadPair(const std::vector<MapEntity>& entities) {
    if (entities.empty()) {
        return nullptr;
    }
    for (const Property& property : entities.front().properties) {
        if (property.key == "wad") {
            return &property;
        }
    }
    return nullptr;
}

// write may take fewer bytes than offered, so the loop resumes at `done`: if 4 of 10 are taken,
// the next call offers 6. On false, errno still holds the cause.
bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            // A signal came before anything was written; `done` has not moved, so the same range
            // is offered again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool CmfWriter::Serialize(const std::vector<MapEntity>& entities, const TextureTable& textures,
                          std::vector<unsigned char>& bytes) {
    bytes.clear();
    const Property* wad = FindWadPair(entities);
    if (wad == nullptr) {
        return false;
    }
    ByteSink sink(bytes);
    sink.Raw("CMF\x04", 4);
    sink.F32(128.0);
    // One more name than separators, as the loop below writes them: "a.wad;b.wad;" counts 3 and
    // gives "a.wad", "b.wad" and an empty name.
    sink.U32(static_cast<std::uint32_t>(std::count(wad->value.begin(), wad->value.end(), ';') + 1));
    sink.U32(static_cast<std::uint32_t>(entities.size()));
    sink.U32(static_cast<std::uint32_t>(textures.Size()));

    std::size_t start = 0;
    while (true) {
        std::size_t end = wad->value.find(';', start);
        sink.String(wad->value.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (const TextureInfo& texture : textures.Entries()) {
        sink.String(texture.name);
    }

    for (const MapEntity& entity : entities) {
        const std::vector<Property>& pairs = entity.properties;
        // The first pair gives its value alone, without its key, and is left out of the count that
        // follows: three pairs give one string, then the count 2.
        sink.String(pairs.empty() ? std::string() : pairs.front().value);
        sink.U32(pairs.empty() ? 0u : static_cast<std::uint32_t>(pairs.size() - 1));
        for (std::size_t i = 1; i < pairs.size(); ++i) {
            sink.String(pairs[i].key);
            sink.String(pairs[i].value);
        }
        sink.U32(static_cast<std::uint32_t>(entity.polygons.size()));
        for (const Polygon& polygon : entity.polygons) {
            sink.U32(static_cast<std::uint32_t>(polygon.textureId));
            sink.F32(polygon.plane.a);
            sink.F32(polygon.plane.b);
            sink.F32(polygon.plane.c);
            sink.F32(polygon.plane.d);
            sink.U32(static_cast<std::uint32_t>(polygon.vertices.size()));
            for (const Vertex& v : polygon.vertices) {
                sink.F32(v.position.x);
                sink.F32(v.position.y);
                sink.F32(v.position.z);
                sink.F32(v.u);
                sink.F32(v.v);
            }
        }
    }
    return true;
}

CmfWriter::Result CmfWriter::Write(const std::vector<MapEntity>& entities, const TextureTable& textures,
                                   const std::filesystem::path& path, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!Serialize(entities, textures, bytes)) {
        return Result::NoWadPair;
    }
    std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // For out/level.cmf this is out/.level.cmf.XXXXXX. mkstemp overwrites the six X's in place, so
    // `pattern` then holds the real name that rename and unlink need.
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return Result::WriteFailed;
    }
    // mkstemp creates the file private to its owner; a level should get the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = WriteAll(fd, bytes);
    // Saved at once, since close and unlink may change errno. The value means something only when
    // `ok` is false.
    int writeError = errno;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write; testing `ok` second keeps the earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (ok && std::rename(pattern.c_str(), path.c_str()) != 0) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        error = std::strerror(writeError);
        return Result::WriteFailed;
    }
    return Result::Written;
}
