// Paths as the user reads them. The game names its files the classic way, with '\' between
// folders ("levels\\new_level0.cmf"); messages and the trace file show them with '/'.
#pragma once

#include <string>

namespace platform {

// The path with every '\' turned into '/'; nothing else changes.
std::string DisplayPath(std::string path);

} // namespace platform
