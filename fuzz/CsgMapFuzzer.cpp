// The map reader with the WAD3 reader behind it, as the compiler drives them. The input is a
// little-endian 32-bit length N, N bytes saved as the archive "fuzz.wad" beside the map, then
// the map's text (its "wad" pair names fuzz.wad to reach the archive). Whatever the reader
// accepts is serialized as the compiler would write it.
#include "FuzzFolder.h"

#include "CWADException.h"
#include "CmfWriter.h"
#include "DegeneratePolygonError.h"
#include "MapReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return -1; // not kept in the corpus
    }
    const std::uint32_t archiveSize =
        static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
        static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    if (archiveSize > size - 4) {
        return -1;
    }
    const std::filesystem::path& folder = fuzz::FuzzFolder();
    fuzz::WriteWholeFile(folder / "fuzz.wad", data + 4, archiveSize);
    std::string text(reinterpret_cast<const char*>(data) + 4 + archiveSize, size - 4 - archiveSize);

    std::ostringstream out, err;
    MapReader reader(out, err, {folder, false});
    std::vector<MapEntity> entities;
    TextureTable textures;
    // The compiler reports exactly these two and exits non-zero; anything else escaping is a fault.
    try {
        if (reader.LoadText("fuzz.map", std::move(text), entities, textures)) {
            std::vector<unsigned char> bytes;
            CmfWriter::Serialize(entities, textures, bytes);
        }
    } catch (const CWADException&) {
    } catch (const DegeneratePolygonError&) {
    }
    return 0;
}
