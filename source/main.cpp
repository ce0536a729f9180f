// Veltrane: the program entry. Starts the framework with the game's callbacks and runs it.
#include "DataMod/ObjectFactories.h"
#include "shell/GameCallbacks.h"

#include "platform/Framework.h"

#include <cstdio>

int main(int argc, char** argv) {
    datamod::RegisterObjectFactories();
    platform::Framework framework;
    if (std::optional<int> exitCode = framework.Init(argc, argv)) {
        return *exitCode;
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
    int code = framework.MainLoop();
    framework.ShowCursor(true);
    return code;
}
