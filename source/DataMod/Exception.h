// The level loader's error: where it was thrown and why. Level start catches it.
#pragma once

#include <string>

namespace datamod {

struct Exception {
    std::string file;
    int line = 0;
    std::string message;
};

#define DATAMOD_THROW(msg)                                                                                   \
    throw ::datamod::Exception {                                                                             \
        __FILE__, __LINE__, (msg)                                                                            \
    }

} // namespace datamod
