// The real game drawing the first level through OpenGL (SDL's offscreen driver when there is no
// display), for tests that compare what a frame shows.
#pragma once

#include "objects/World.h"
#include "shell/Game.h"

#include "platform/Framework.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// In play on the first level with the camera on the player, and without the HUD: its hint fades a
// step at every draw, so two draws of one frame would differ by more than what a test changes.
class OnScreenPlay {
  public:
    OnScreenPlay() = default;
    // Shuts the framework down (the device is lost and destroyed) and restores the audio driver.
    ~OnScreenPlay();
    OnScreenPlay(const OnScreenPlay&) = delete;
    OnScreenPlay& operator=(const OnScreenPlay&) = delete;

    // Opens a window of the given size and plays up to the first frame of the level (the first
    // of the game's, or the compiled level at levelPath as with --level); a failure says which
    // step failed. Media files are looked for in the game's folder, then in extraMediaRoot.
    ::testing::AssertionResult Start(int width, int height, const std::string& title,
                                     const std::string& levelPath = {},
                                     const std::string& extraMediaRoot = {});

    shell::Game& game() { return scopedGame.get(); }
    platform::Framework& framework() { return fw; }
    platform::Device& device() { return *fw.GetDevice(); }

  private:
    // The World first: the game registers with the current World when its device is made.
    platform::ScopedCurrent<objects::World> scopedWorld;
    shell::ScopedGame scopedGame;
    platform::Framework fw;
    bool started = false;
    bool setAudioDriver = false;
};

} // namespace testing_support
