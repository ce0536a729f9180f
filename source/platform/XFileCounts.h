// A look at a text .X file before Assimp reads it: Assimp sizes its arrays by the counts the file
// states, so a file of a few hundred bytes that states a billion vertices makes it allocate and
// clear gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// False when a text .X file holds a whole number (outside names, strings, GUIDs and comments)
// larger than the file's size in bytes: every element a count counts takes at least a byte, and
// every index points below a count. True for anything else, binary .X files included.
bool XFileCountsFitSize(std::span<const std::uint8_t> bytes);

} // namespace platform
