/*
 * Swaps separators on its own copy, leaving the caller's string untouched.
 */
#include "DisplayPath.h"

#include <algorithm>

namespace platform {

std::string DisplayPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace platform
