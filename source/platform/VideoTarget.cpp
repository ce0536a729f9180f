/*
 * Decides from the options and three environment variables whether a run draws offscreen, and
 * whether it is refused or only gets a note.
 */
#include "VideoTarget.h"

#include <cstdlib>

namespace platform {

namespace {

// An unset variable and an empty one come out alike, so DISPLAY set to nothing counts as no
// display.
std::string Variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

} // namespace

DisplayEnvironment DisplayEnvironment::OfProcess() {
    return {Variable("SDL_VIDEODRIVER"), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")};
}

VideoTarget ChooseVideoTarget(const Options& options, bool endsByItself, const DisplayEnvironment& env) {
    VideoTarget t;
    if (options.headless) {
        return t;
    }
    // Any named driver keeps noDisplay false, even with both display variables empty; only the
    // name "offscreen" then makes the run offscreen.
    t.noDisplay = env.videoDriver.empty() && env.display.empty() && env.waylandDisplay.empty();
    t.offscreen = t.noDisplay || env.videoDriver == "offscreen";
    const std::string noDisplay = "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
    // Nobody can see or close an offscreen window, so such a run needs an end of its own.
    if (t.offscreen && !endsByItself) {
        t.refusal =
            (t.noDisplay ? noDisplay + ", and offscreen" : std::string("with SDL_VIDEODRIVER=offscreen")) +
            " the game would never end: give --frames=N (with --screenshot=FRAME:PATH to keep frames as "
            "images) or a --play-input script that quits; scripts/play runs the game this way";
    } else if (t.noDisplay) {
        t.note = noDisplay + ": running offscreen, nothing is shown on screen";
    }
    return t;
}

} // namespace platform
