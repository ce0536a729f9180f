#include "Options.h"

#include <charconv>
#include <cstring>

namespace platform {

namespace {

template <class T> bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) {
        return false;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

} // namespace

const char* OptionsUsage() {
    return "options: --headless --fixed-dt=SECONDS --frames=N --screenshot=FRAME:PATH --seed=N --width=W "
           "--height=H --fullscreen --trace=FILE --record-input=FILE --play-input=FILE";
}

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg, value;
        bool hasValue = false;
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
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
        if (name == "--headless" && !hasValue) {
            out.headless = true;
        } else if (name == "--fullscreen" && !hasValue) {
            out.fullscreen = true;
        } else if (name == "--fixed-dt") {
            double dt = 0;
            if (!needValue()) {
                return false;
            }
            if (!ParseDouble(value, dt) || !(dt > 0 && dt <= 10)) {
                return bad("seconds above 0, at most 10");
            }
            out.fixedDt = dt;
        } else if (name == "--frames") {
            std::uint64_t n = 0;
            if (!needValue()) {
                return false;
            }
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
            if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), frame) || frame == 0 ||
                colon + 1 == value.size()) {
                return bad("FRAME:PATH with FRAME at least 1");
            }
            out.screenshots.emplace_back(frame, value.substr(colon + 1));
        } else if (name == "--seed") {
            if (!needValue()) {
                return false;
            }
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
        } else if (name == "--trace") {
            if (!needValue()) {
                return false;
            }
            out.tracePath = value;
        } else if (name == "--record-input") {
            if (!needValue()) {
                return false;
            }
            out.recordInputPath = value;
        } else if (name == "--play-input") {
            if (!needValue()) {
                return false;
            }
            out.playInputPath = value;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

} // namespace platform
