/*
 * Makes a uniquely named folder with mkdtemp, which writes the name into the pattern in place, and
 * deletes it later without throwing on failure.
 */
#include "TempFolder.h"

#include <stdexcept>
#include <stdlib.h>

namespace datamod_tests {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane_datamod_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace datamod_tests
