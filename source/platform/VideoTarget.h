// Where the OpenGL backend draws: a window on the user's display, or SDL's offscreen driver
// on a machine without one. Decided from the options and the environment as plain values,
// so that a test can ask without changing its own environment.
#pragma once

#include "Options.h"

#include <string>

namespace platform {

struct DisplayEnvironment {
    std::string videoDriver;    // SDL_VIDEODRIVER
    std::string display;        // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY

    // This process's environment.
    static DisplayEnvironment OfProcess();
};

struct VideoTarget {
    bool offscreen = false; // SDL's offscreen driver, named by the user or chosen for lack of a display
    bool noDisplay = false; // chosen: no driver was named and no display was found
    // For standard error, without "Veltrane: " and line break; empty when there is nothing to
    // say. At most one of them is set.
    std::string note;    // that no display was found and the game runs offscreen
    std::string refusal; // why the run must not start: offscreen, it would never end
};

// `endsByItself`: the run has --frames, or an input script that quits. A headless run
// uses no video at all.
VideoTarget ChooseVideoTarget(const Options& options, bool endsByItself, const DisplayEnvironment& env);

} // namespace platform
