/*
 * Turns the command line into an Options value and supplies the help text. ParseOptions looks for
 * --help first, then takes the arguments from left to right, splits each at its '=' and checks the
 * value before storing it. Results go straight into the caller's Options, so after a failure it
 * may already hold the earlier arguments and only the error text is meaningful. A repeated option
 * overwrites its earlier value, except --screenshot, which adds to a list.
 */
#include "Options.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace platform {

namespace {

template <class T> bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) {
        return false;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12x" yields 12 but stops at the x and is refused. Values
    // too large for T set ec, and from_chars takes neither leading spaces nor a plus sign.
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
    // Needed because strtod uses up nothing of an empty string, which would pass the end test
    // below as 0.
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    // Written even when the text is refused, so callers should pass a local. strtod also accepts
    // forms such as "1e-2", "inf" and "nan", which leaves the range check to the caller.
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

// The options whose value is a file's path, taken as it is given.
std::string* PathOption(Options& out, const std::string& name) {
    // Pairs each option with the member it fills, so a further path option needs only a row here
    // and a line in the usage text.
    const std::pair<const char*, std::string Options::*> paths[] = {
        {"--trace", &Options::tracePath},
        {"--record-input", &Options::recordInputPath},
        {"--play-input", &Options::playInputPath},
        {"--settings", &Options::settingsPath},
        {"--level", &Options::levelPath}};
    for (const auto& [option, member] : paths) {
        if (name == option) {
            return &(out.*member);
        }
    }
    return nullptr;
}

} // namespace

// The limits and defaults are spelled out by hand here, so they must be changed together with the
// checks in ParseOptions.
const char* OptionsUsage() {
    return "Usage: Veltrane [OPTION]...\n"
           "Plays Veltrane in a window. Options:\n"
           "  --fullscreen             start in full screen\n"
           "  --width=W --height=H     window size in pixels, 64 to 16384 (default 1024 x 768)\n"
           "  --headless               run without a window and draw nothing (no display needed)\n"
           "  --frames=N               quit after N frames\n"
           "  --fixed-dt=SECONDS       every frame lasts exactly SECONDS (above 0, at most 10)\n"
           "  --screenshot=FRAME:PATH  save frame FRAME as a PNG image (repeatable; not with --headless)\n"
           "  --seed=N                 start the random numbers at N (0 to 4294967295, default 1)\n"
           "  --trace=FILE             write what happens, frame by frame, to FILE\n"
           "  --record-input=FILE      record the keyboard and mouse input to FILE\n"
           "  --play-input=FILE        play the input of FILE instead of the keyboard and mouse\n"
           "  --level=FILE             play the compiled level FILE (a .cmf from csg) straight after the\n"
           "                           logo, then go to the menu\n"
           "  --settings=FILE          keep the player's settings in FILE instead of\n"
           "                           $XDG_CONFIG_HOME/veltrane/settings.ini\n"
           "  --help                   show this list and exit\n"
           "Without a display the game runs offscreen and needs --frames (see scripts/play).\n";
}

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    // A separate pass, so that help wins wherever it stands: "--width=5 --help" shows the help
    // instead of an error about the width. Resetting out drops anything it held before.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            out = Options{};
            out.help = true;
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg, value;
        bool hasValue = false;
        // Only the first '=' splits, so a path may contain more: "--trace=a=b.txt" gives the value
        // "a=b.txt".
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // Returns false so that a caller can set the message and leave in one statement.
        auto bad = [&](const char* what) {
            error = "invalid value for " + name + ": '" + value + "' (" + what + ")";
            return false;
        };
        auto needValue = [&]() {
            if (!hasValue || value.empty()) {
                error = name + " needs a value";
                return false;
            }
            return true;
        };
        // A switch given a value, such as "--headless=1", matches no branch and ends up as an
        // unknown option.
        if (name == "--headless" && !hasValue) {
            out.headless = true;
        } else if (name == "--fullscreen" && !hasValue) {
            out.fullscreen = true;
        } else if (name == "--fixed-dt") {
            double dt = 0;
            if (!needValue()) {
                return false;
            }
            // The range is written as a negated "inside" test because comparisons with NaN are
            // false: "nan" is refused here, but would slip past dt <= 0 || dt > 10.
            if (!ParseDouble(value, dt) || !(dt > 0 && dt <= 10)) {
                return bad("seconds above 0, at most 10");
            }
            out.fixedDt = dt;
        } else if (name == "--frames") {
            std::uint64_t n = 0;
            if (!needValue()) {
                return false;
            }
            // Parsing into an unsigned type already refuses "-1"; zero needs its own test.
            if (!ParseNumber(value, n) || n == 0) {
                return bad("a frame count of at least 1");
            }
            out.frames = n;
        } else if (name == "--screenshot") {
            if (!needValue()) {
                return false;
            }
            auto colon = value.find(':');
            std::uint64_t frame = 0;
            // The missing colon is tested first, since the later conditions use its position.
            // Splitting at the first colon lets the path contain others: "12:a:b.png" saves frame
            // 12 to "a:b.png". The last condition refuses an empty path, as in "12:".
            if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), frame) || frame == 0 ||
                colon + 1 == value.size()) {
                return bad("FRAME:PATH with FRAME at least 1");
            }
            out.screenshots.emplace_back(frame, value.substr(colon + 1));
        } else if (name == "--seed") {
            if (!needValue()) {
                return false;
            }
            // No range test is needed: from_chars refuses what the type of randomStart cannot hold
            // and then leaves it unchanged.
            if (!ParseNumber(value, out.randomStart)) {
                return bad("a whole number from 0 to 4294967295");
            }
        } else if (name == "--width" || name == "--height") {
            int v = 0;
            if (!needValue()) {
                return false;
            }
            if (!ParseNumber(value, v) || v < 64 || v > 16384) {
                return bad("pixels from 64 to 16384");
            }
            (name == "--width" ? out.width : out.height) = v;
        } else if (std::string* path = PathOption(out, name)) {
            if (!needValue()) {
                return false;
            }
            *path = value;
        } else {
            // Quotes the whole argument, since a known switch with an unwanted value also lands
            // here.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (out.headless && !out.screenshots.empty()) {
        error = "--screenshot cannot be used with --headless: the headless device draws nothing, so "
                "every screenshot would be blank";
        return false;
    }
    return true;
}

} // namespace platform
