// The framework's command-line options, shared by every backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct Options {
    bool headless = false;               // null device, no window
    std::optional<double> fixedDt;       // virtual clock: every frame lasts exactly this long
    std::optional<std::uint64_t> frames; // quit with exit code 0 after this many frames
    std::vector<std::pair<std::uint64_t, std::string>> screenshots; // after frame N is drawn
    std::uint32_t randomStart = 1;                                  // --seed
    int width = 1024;
    int height = 768;
    // Headless: the screen a full-screen window covers; zero keeps the window's size.
    int screenWidth = 0;
    int screenHeight = 0;
    bool fullscreen = false;
    std::string tracePath;
    std::string recordInputPath;
    std::string playInputPath;
    std::string levelPath;    // --level: a compiled level to play instead of the title and menus
    std::string settingsPath; // --settings: the player's settings file instead of the usual one
    bool help = false;        // --help: list the options and do nothing else
    // Headless: the null device keeps the record of every draw for a test to read. Without it the
    // draws are still checked but leave no record, so that a long run's memory stays flat; the
    // program's own runs keep none.
    bool keepDrawRecords = true;
};

// Parses argv[1..]. Returns false with a one-line message for the first option it does not
// know or whose value is malformed, or for options that do not go together. With --help
// anywhere, only `help` is set and everything else is ignored.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
// What --help prints: a usage line, then one line per option; ends with a line break.
const char* OptionsUsage();

} // namespace platform
