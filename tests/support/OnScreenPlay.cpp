/*
 * Brings the real game up to its first play frames and takes it down again. Start goes through
 * framework, media folders, callbacks, window, device and level in that order and returns at the
 * first failure. Two flags record what it has done, so the destructor undoes only that, even after
 * a partial start.
 */
#include "OnScreenPlay.h"

#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "shell/GameCallbacks.h"

#include <cstdlib>

namespace testing_support {

OnScreenPlay::~OnScreenPlay() {
    if (started) {
        fw.Shutdown(0);
        fw.MainLoop(); // raises lost and destroyed
    }
    if (setAudioDriver) {
        unsetenv("SDL_AUDIODRIVER");
    }
}

::testing::AssertionResult OnScreenPlay::Start(int width, int height, const std::string& title,
                                               const std::string& levelPath,
                                               const std::string& extraMediaRoot) {
    // The game opens real audio with a window; the tests need none and leave no trace of it.
    if (!std::getenv("SDL_AUDIODRIVER")) {
        // Set only when the variable is absent, so a driver chosen outside the test is kept and is
        // not unset at the end.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setAudioDriver = true;
    }
    datamod::RegisterObjectFactories();
    platform::Options o;
    o.fixedDt = 1.0 / 60;
    o.width = width;
    o.height = height;
    if (fw.Init(o) != 0) {
        return ::testing::AssertionFailure() << "the framework did not start";
    }
    // Set before the window and the device are made, so a failure in either still leads to a
    // shutdown.
    started = true;
    std::vector<std::string> roots = GameMediaFolders();
    if (!extraMediaRoot.empty()) {
        roots.push_back(extraMediaRoot);
    }
    fw.SetMediaSearchRoots(roots);
    // The callbacks must be in place before the device is created, because the game registers with
    // the World at that moment.
    fw.SetCallbacks(shell::MakeGameCallbacks());
    if (!fw.CreateAppWindow(title)) {
        return ::testing::AssertionFailure() << "no window";
    }
    if (!platform::Succeeded(fw.CreateDevice(true, width, height))) {
        return ::testing::AssertionFailure() << "no device";
    }
    game().SelectLevel(0);
    if (!levelPath.empty()) {
        game().PlayLevelFile(levelPath);
    }
    game().SetState(shell::GameState::LoadLevel);
    // At most five steps are tried, so a level that never starts ends in a failure and not in an
    // endless loop.
    for (int i = 0; i < 5 && game().State() != shell::GameState::Playing; ++i) {
        fw.Step();
    }
    if (game().State() != shell::GameState::Playing) {
        return ::testing::AssertionFailure() << "the first level did not start";
    }
    fw.Step(); // the camera takes its place on the player in the first play frame
    game().GetHud().Destroy();
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
