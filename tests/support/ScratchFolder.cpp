#include "ScratchFolder.h"

#include <stdexcept>
#include <stdlib.h>

namespace testing_support {

ScratchFolder::ScratchFolder() {
    // mkdtemp picks a name no other test, process or run holds at this moment.
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane_test_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    }
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace testing_support
