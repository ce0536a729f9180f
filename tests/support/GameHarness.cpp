/*
 * Runs the real game callbacks on a headless framework with a fixed time step, so that tests can
 * advance it frame by frame. The constructor sets options, media folders and callbacks before it
 * creates the window and device, and throws if a step is refused. RunFrames and RunUntil then
 * drive the framework through Step, and the destructor shuts it down.
 */
#include "GameHarness.h"

#include "shell/GameCallbacks.h"

#include <filesystem>
#include <stdexcept>

namespace testing_support {

GameHarness::GameHarness(double fixedDt, int width, int height, std::string mediaRoot,
                         platform::BackBufferDesc screen) {
    platform::Options o;
    o.headless = true;
    o.fixedDt = fixedDt;
    o.width = width;
    o.height = height;
    o.screenWidth = screen.width;
    o.screenHeight = screen.height;
    if (fw.Init(o) != 0) {
        throw std::runtime_error("framework options refused");
    }
    // A root of the test's own replaces the game's folders in the search, so the effects and the
    // cube map are copied into it; copies already there are kept.
    if (!mediaRoot.empty()) {
        namespace fs = std::filesystem;
        fs::path root(mediaRoot), game(GameFolder());
        if (!fs::exists(root / "FX")) {
            fs::copy(game / "FX", root / "FX", fs::copy_options::recursive);
        }
        fs::create_directories(root / "textures");
        if (!fs::exists(root / "textures" / "cube_map.dds")) {
            fs::copy_file(game / "textures" / "cube_map.dds", root / "textures" / "cube_map.dds");
        }
    }
    fw.SetMediaSearchRoots(mediaRoot.empty() ? GameMediaFolders() : std::vector<std::string>{mediaRoot});
    fw.SetCallbacks(shell::MakeGameCallbacks());
    if (!fw.CreateAppWindow("Veltrane") || platform::Failed(fw.CreateDevice(true, width, height))) {
        throw std::runtime_error("headless device could not be created");
    }
}

GameHarness::~GameHarness() {
    fw.Shutdown(0);
    fw.MainLoop(); // raises lost and destroyed
}

void GameHarness::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        fw.Step();
    }
}

bool GameHarness::RunUntil(shell::GameState state, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Looked at before stepping, so a state already reached costs no frame.
        if (game().State() == state) {
            return true;
        }
        fw.Step();
    }
    // Catches a state reached by the very last step, which the loop leaves unchecked.
    return game().State() == state;
}

std::string GameFolder() {
    return VELTRANE_GAME_DIR;
}

std::string BuiltGameFolder() {
    return VELTRANE_BUILT_GAME_DIR;
}

std::vector<std::string> GameMediaFolders() {
    return {GameFolder(), BuiltGameFolder()};
}

} // namespace testing_support
