// A folder of a test's own under the system's temporary folder: a fresh, uniquely named one
// for every object, removed with everything in it when the object goes. Every game test that
// writes files writes them here.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class ScratchFolder {
  public:
    // Throws std::runtime_error when no folder can be made.
    ScratchFolder();
    // Removes the folder and its contents; the working folder must not be inside it by then.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string String() const { return path.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

  private:
    std::filesystem::path path;
};

} // namespace testing_support
