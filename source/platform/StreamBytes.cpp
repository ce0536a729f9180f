/*
 * Grows a buffer block by block until the stream stops.
 */
#include "platform/StreamBytes.h"

namespace platform {

bool ReadRemainingBytes(std::istream& in, std::vector<std::uint8_t>& out) {
    constexpr std::size_t block = 1 << 16;
    out.clear();
    while (in.good()) {
        const std::size_t had = out.size();
        out.resize(had + block);
        in.read(reinterpret_cast<char*>(out.data() + had), static_cast<std::streamsize>(block));
        // The last block usually comes up short: 70000 bytes end as 65536 plus 4464.
        out.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    return !in.bad();
}

} // namespace platform
