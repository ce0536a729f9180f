// The whole compile, as csg runs it in a designer's folder: the map reader with the WAD3 reader
// behind it, the writer, the checks of the entities and the leak check with its point file. The
// input is a little-endian 32-bit length N, N bytes saved as the archive "fuzz.wad" beside the
// map, then the map's text (its "wad" pair names fuzz.wad to reach the archive). The leak check
// may cut up only a little space, so that an input takes milliseconds, not seconds.
#include "FuzzFolder.h"

#include "Compiler.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

constexpr std::size_t leakCheckLimit = 20'000;

} // namespace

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
    fuzz::WriteWholeFile(folder / "fuzz.map", data + 4 + archiveSize, size - 4 - archiveSize);

    // Every failure is a message and an exit status; anything escaping Run is a fault.
    std::ostringstream out, err;
    Compiler compiler(out, err, folder);
    compiler.LimitLeakCheck(leakCheckLimit);
    compiler.Run({"fuzz.map"});
    return 0;
}
