// Veltrane: the program entry. Starts the framework with the game's callbacks and runs it.
#include "DataMod/Exception.h"
#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "behaviour/FlockRegistry.h"
#include "behaviour/SatelliteRegistry.h"
#include "objects/FactoryRegistry.h"
#include "objects/World.h"
#include "render/SceneRenderer.h"
#include "shell/Game.h"
#include "shell/GameCallbacks.h"
#include "shell/Input.h"
#include "shell/Settings.h"
#include "shell/SoundSystem.h"

#include "platform/Framework.h"
#include "platform/Replaceable.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    // Every process-wide object of the game, made here and gone when the program ends; the
    // World first, as the game registers with it. The behaviour clock's message router is the
    // game's while its device lives.
    platform::RequireInstances();
    platform::ScopedCurrent<objects::FactoryRegistry> factories;
    platform::ScopedCurrent<objects::World> world;
    platform::ScopedCurrent<behaviour::FlockRegistry> flocks;
    platform::ScopedCurrent<behaviour::SatelliteRegistry> satellites;
    platform::ScopedCurrent<shell::SoundSystem> sound;
    platform::ScopedCurrent<shell::Input> input;
    platform::ScopedCurrent<render::SceneRenderer> renderer;
    platform::ScopedCurrent<shell::Game> game;
    datamod::RegisterObjectFactories();
    platform::Framework framework;
    if (std::optional<int> exitCode = framework.Init(argc, argv)) {
        return *exitCode;
    }
    // The player's settings: the file's, except what the command line says for this run.
    const platform::Options& options = framework.GetOptions();
    const std::string settingsPath =
        options.settingsPath.empty() ? shell::DefaultSettingsPath() : options.settingsPath;
    shell::Settings settings = shell::LoadSettings(settingsPath, std::cerr);
    game->UseSettings(settings, settingsPath);
    // A level of the player's own is read once before any window opens, so that a missing or
    // damaged file is said at once and the program ends instead of showing the menus.
    if (const std::string& levelPath = framework.GetOptions().levelPath; !levelPath.empty()) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(levelPath, ec);
        try {
            datamod::Level::Check(absolute.string());
        } catch (const datamod::Exception& e) {
            std::fprintf(stderr, "Veltrane: %s: cannot play this level: %s\n", levelPath.c_str(),
                         e.message.c_str());
            return 1;
        }
        game->PlayLevelFile(absolute.string());
    }
    // Said first, so that it explains whatever fails next: every data folder holds the
    // lighting effect, and the game cannot draw without it.
    if (std::string missing = framework.MissingDataFolderMessage("FX\\BasicLighting.fx"); !missing.empty()) {
        std::fprintf(stderr, "Veltrane: %s\n", missing.c_str());
    }
    framework.SetCallbacks(shell::MakeGameCallbacks());
    if (!framework.CreateAppWindow("Veltrane")) {
        return 1;
    }
    // The game draws its own cursor in the menus and steers with the mouse in play.
    framework.ShowCursor(false);
    if (platform::Failed(framework.CreateDevice(true, 1024, 768))) {
        return 1;
    }
    if (settings.fullscreen.value_or(false) && !options.fullscreen && !options.headless &&
        framework.IsWindowed()) {
        framework.ToggleFullScreen();
    }
    int code = framework.MainLoop();
    framework.ShowCursor(true);
    return code;
}
