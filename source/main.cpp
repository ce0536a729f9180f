// Veltrane: the program entry. Starts the framework with the game's callbacks and runs it.
#include "DataMod/ObjectFactories.h"
#include "shell/GameCallbacks.h"

#include "platform/Framework.h"

int main(int argc, char** argv) {
    datamod::RegisterObjectFactories();
    platform::Framework framework;
    if (int rc = framework.Init(argc, argv); rc != 0) {
        return rc;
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
