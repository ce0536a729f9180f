#include "Level.h"

#include <fstream>

namespace datamod {

Level::Level(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DATAMOD_THROW("Could not open cmf file");
    }
    DATAMOD_THROW("Compiled levels cannot be read by this build yet");
}

} // namespace datamod
