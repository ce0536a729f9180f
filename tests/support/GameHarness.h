// Runs the real Game on the headless backend with the virtual clock: a fresh Game and World
// for each test, the framework's device events, and frames stepped one by one.
#pragma once

#include "objects/World.h"
#include "platform/Framework.h"
#include "platform/NullDevice.h"
#include "shell/Game.h"

#include <string>
#include <vector>

namespace testing_support {

class GameHarness {
  public:
    // Media files come from `mediaRoot` only (default: the repository's game/ folder). A
    // folder of a test's own gets the effect files and the cube map the renderer cannot start
    // without, copied from game/ when it has none.
    // A window made full screen covers a screen of `screen`'s size (none: keeps its size).
    explicit GameHarness(double fixedDt = 0.1, int width = 1024, int height = 768, std::string mediaRoot = {},
                         platform::BackBufferDesc screen = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void RunFrames(int n);
    // Runs frames until the game reaches the state; false if it did not within maxFrames.
    bool RunUntil(shell::GameState state, int maxFrames = 200);

    shell::Game& game() { return scopedGame.get(); }
    objects::World& world() { return scopedWorld.get(); }
    platform::Framework& framework() { return fw; }
    platform::NullDevice& device() { return static_cast<platform::NullDevice&>(*fw.GetDevice()); }

  private:
    // The World first: the game registers with the current World when its device is made.
    platform::ScopedCurrent<objects::World> scopedWorld;
    shell::ScopedGame scopedGame;
    platform::Framework fw;
};

// The repository's game/ folder (textures, meshes, effects).
std::string GameFolder();
// This build's game/ folder: the levels it compiled (levels/NAME.cmf and NAME.lit).
std::string BuiltGameFolder();
// The folders the game searches for its media in a test: the repository's, then this build's,
// as the built game does from the repository's game/ folder.
std::vector<std::string> GameMediaFolders();

} // namespace testing_support
