// The average colour of each texture the bake needs (for bounced light and lamp panels), read
// from the level's WAD3 archives.
#pragma once

#include "Vec3.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lightbake {

// Texture name in lower case -> average colour (0 to 1 a channel).
using ColorTable = std::map<std::string, Vec3>;

std::string LowerCase(std::string text);

// Looks for each archive the level names (a file name; any directory in it is dropped, so a
// level cannot point the bake elsewhere) in `folders` in order, and reads the average colour of
// every texture of `wanted` (lower case) it finds. An archive found in none of the folders is
// named in `warnings`; one that is found but damaged throws std::runtime_error naming the file
// and the fault. Archives earlier in the list win, as in the compiler.
ColorTable ReadTextureColors(const std::vector<std::string>& wadNames,
                             const std::vector<std::filesystem::path>& folders,
                             const std::set<std::string>& wanted, std::vector<std::string>& warnings);

// The average colour of one archive's textures of `wanted`, from its bytes; throws
// std::runtime_error (without the file's name) when the archive is damaged.
ColorTable ReadWadColors(const std::vector<std::uint8_t>& bytes, const std::set<std::string>& wanted);

} // namespace lightbake
