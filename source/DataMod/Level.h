// A compiled level in memory. Reading the file's contents arrives with the level loader;
// for now construction opens the file and refuses every level, so level start goes back to
// the menu exactly as it does for a missing file.
#pragma once

#include "Exception.h"

#include <string>

namespace datamod {

class Level {
  public:
    // Throws Exception: "Could not open cmf file" when the file does not open.
    explicit Level(const std::string& path);
};

} // namespace datamod
