// Runs a test from the game's folder for as long as the object lives: the game reads its
// sounds from ../media/audio beside it.
#pragma once

#include "GameHarness.h"

#include <filesystem>

namespace testing_support {

struct InGameFolder {
    InGameFolder() { std::filesystem::current_path(GameFolder()); }
    ~InGameFolder() { std::filesystem::current_path(saved); }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;
    std::filesystem::path saved = std::filesystem::current_path();
};

} // namespace testing_support
