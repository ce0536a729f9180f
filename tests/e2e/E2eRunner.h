// Starts the real Veltrane as a player would and collects what the run leaves: its exit status,
// what it printed, and the files it wrote into a scratch folder. The paths of the program, its
// game/ folder and the input scripts come from the build.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The game's data folder, the folder the game is started from.
std::filesystem::path GameFolder();
// This build's game/ folder, with the levels it compiled; the program the build made finds it
// above itself.
std::filesystem::path BuiltGameFolder();
// The program the build made.
std::filesystem::path GameBinary();
// An input script of tests/e2e/scripts.
std::filesystem::path Script(const std::string& name);
// A script of the repository's scripts/ folder (the playthrough and the game-over walk).
std::filesystem::path RepositoryScript(const std::string& name);
// The options a script's first line names ("# --fixed-dt=0.05 --seed=1"), one per element.
std::vector<std::string> ScriptOptions(const std::string& scriptText);
// The frame count a script written by tools/playgen says it needs ("frames to play: N"); 0
// when it says none.
int ScriptFrames(const std::string& scriptText);

// A fresh folder of its own, named after `label`, under `parent` (the system's temporary folder
// unless given); removed with everything in it when the object goes, whether the test passed or not.
class ScratchFolder {
  public:
    // Throws std::runtime_error when no folder can be made.
    explicit ScratchFolder(const std::string& label, const std::filesystem::path& parent = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

  private:
    std::filesystem::path path;
};

// Where the game draws.
enum class Screen {
    Inherited, // whatever the environment offers: a window under X, or SDL's offscreen driver
    Offscreen, // SDL's offscreen driver (EGL on Mesa), even when there is a display
    XServer,   // the caller's X display, or a private Xvfb when there is none and xvfb-run exists
    // A private Xvfb of the launch's screen size, with openbox managing the game's window when
    // the launch asks for a window manager (see CanRunPrivateXServer).
    PrivateXServer,
};

// Whether xvfb-run, and openbox when `windowManager`, are there to run a PrivateXServer launch.
bool CanRunPrivateXServer(bool windowManager);

struct GameLaunch {
    std::vector<std::string> args; // the game's options, one per element (quoted for the shell here)
    Screen screen = Screen::Inherited;
    std::vector<std::pair<std::string, std::string>> environment; // added to the game's environment
    std::filesystem::path binary;                                 // empty: GameBinary()
    std::filesystem::path workingFolder;                          // empty: GameFolder()
    int screenWidth = 1280, screenHeight = 1024;                  // PrivateXServer's screen
    bool windowManager = false;                                   // PrivateXServer: openbox runs
};

struct GameRun {
    int exitCode = -1;  // the program's exit status; -1 when it did not end by itself (a signal)
    std::string output; // what it wrote to standard output
    std::string errors; // what it wrote to standard error (a sanitizer's report lands here too)
};

// Runs the game to its end and returns what it left.
GameRun Run(const GameLaunch& launch);

// One run of the game whose results every test of a suite reads. ctest starts each test in a
// process of its own; when it names a shared folder (VELTRANE_E2E_SHARED, emptied before the tests
// and removed after them), the first test to ask makes the run and the others wait for it and read
// its results. Without that folder the run belongs to this process and its scratch folder.
class SharedRun {
  public:
    // `name` tells the run apart from the others in the shared folder; `launch` is given the folder
    // the run's files go into.
    SharedRun(const std::string& name, const std::function<GameLaunch(const std::filesystem::path&)>& launch);
    ~SharedRun();

    const std::filesystem::path& Folder() const { return folder; }
    const GameRun& Result() const { return result; }

  private:
    std::unique_ptr<ScratchFolder> own;
    std::filesystem::path folder;
    GameRun result;
};

// Single quotes for the shell, with any single quote inside closed, escaped and reopened.
std::string Quote(const std::string& text);

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

} // namespace e2e
