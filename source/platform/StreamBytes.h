// Reading a whole binary file into memory.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace platform {

// Everything left in `in`, read in large blocks (a byte at a time costs seconds for the cube map
// in an unoptimised build). False when the stream failed while reading; `out` then holds what
// was read before.
bool ReadRemainingBytes(std::istream& in, std::vector<std::uint8_t>& out);

} // namespace platform
