// The WAD3 reader alone: the input's first line (at most 16 bytes) is the texture name looked
// up, the rest is the archive, mapped from a file as the compiler maps it.
#include "FuzzFolder.h"

#include "CWADException.h"
#include "TextureTable.h"
#include "WadArchive.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* end = data + size;
    const std::uint8_t* lineEnd = std::find(data, std::min(end, data + 17), '\n');
    if (lineEnd == std::min(end, data + 17)) {
        return -1;
    }
    const std::string name(data, lineEnd);
    const std::filesystem::path path = fuzz::FuzzFolder() / "fuzz.wad";
    fuzz::WriteWholeFile(path, lineEnd + 1, static_cast<std::size_t>(end - lineEnd - 1));
    try {
        std::vector<WadArchive> archives;
        archives.emplace_back(path);
        TextureTable table;
        // Twice: the second look-up must come from the table, not the archive.
        const TextureInfo* first = table.Lookup(name, archives);
        const TextureInfo* second = table.Lookup(name, archives);
        if (first != second || table.Size() > 1) {
            __builtin_trap();
        }
    } catch (const CWADException&) {
    }
    return 0;
}
