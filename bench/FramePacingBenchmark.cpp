// How evenly the game's frames come on the OpenGL backend, as a player feels it: the wall time
// of every frame (events, move, draw, present: the time between two presents) through
//   - the playthrough (scripts/playthrough.txt, all three levels from the logo), and
//   - a close-up: the first level with a bomb's puff bursting at the player's feet every second
//     and laser shots ending in sparks just before the eyes,
// with the median, the 99th and 99.9th percentiles and the longest play frame, the longest frame
// of a screen change (the title, the menu, a level's start), and every play frame longer than
// four times the median. The first frame of a level is a screen change, not a play frame.
// Runs wherever SDL puts the window: SDL's offscreen driver without a display, an X server (say
// Xvfb) with one; compare the two. Not a test: the figures depend on the machine and its load.
//
//   frame_pacing_bench [playthrough|closeup]...   (both when none is named)
#include "DataMod/ObjectFactories.h"
#include "objects/World.h"
#include "particles/LaserSystem.h"
#include "particles/ParticleManager.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "shell/Game.h"
#include "shell/GameCallbacks.h"

#include "platform/Framework.h"

#include "FrameTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    double ms;    // wall time
    double cpuMs; // processor time of the whole process, the renderer's threads included
    shell::GameState before, after;
};

using bench::ProcessCpuMs;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

bool ChangesScreen(const Frame& f) {
    using S = shell::GameState;
    // A new picture: the title, the menu, or a level drawn for the first time.
    return f.before != f.after || f.after == S::LoadLevel || f.before == S::LoadLevel;
}

void Report(const char* name, const std::vector<Frame>& frames) {
    std::vector<double> play, playCpu;
    double longestChange = 0;
    std::size_t longestChangeAt = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (ChangesScreen(f) || ChangesScreen(frames[i - 1])) {
            if (f.ms > longestChange) {
                longestChange = f.ms;
                longestChangeAt = i + 1;
            }
        } else if (f.after == shell::GameState::Playing && f.before == shell::GameState::Playing) {
            play.push_back(f.ms);
            playCpu.push_back(f.cpuMs);
        }
    }
    const double median = Percentile(play, 0.5);
    std::printf("%s: %zu frames, %zu of play\n", name, frames.size(), play.size());
    std::printf("  play frame ms: median %.1f, p99 %.1f, p99.9 %.1f, max %.1f (%.1f x the median)\n", median,
                Percentile(play, 0.99), Percentile(play, 0.999), Percentile(play, 1.0),
                median > 0 ? Percentile(play, 1.0) / median : 0.0);
    const double cpuMedian = Percentile(playCpu, 0.5);
    std::printf("  play frame processor ms (all threads; steadier under load): median %.1f, p99 %.1f, "
                "max %.1f (%.1f x the median)\n",
                cpuMedian, Percentile(playCpu, 0.99), Percentile(playCpu, 1.0),
                cpuMedian > 0 ? Percentile(playCpu, 1.0) / cpuMedian : 0.0);
    std::printf("  longest screen change: %.1f ms (frame %zu)\n", longestChange, longestChangeAt);
    int slow = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (!ChangesScreen(f) && !ChangesScreen(frames[i - 1]) && f.after == shell::GameState::Playing &&
            f.ms > 4 * median) {
            if (++slow <= 10) {
                std::printf("  slow play frame %zu: %.1f ms\n", i + 1, f.ms);
            }
        }
    }
    std::printf("  play frames over 4 x the median: %d\n", slow);
}

// The framework and the game on the OpenGL backend at 1024 x 768 with these options.
class Run {
  public:
    explicit Run(platform::Options o) {
        datamod::RegisterObjectFactories();
        o.width = 1024;
        o.height = 768;
        ok = fw.Init(o) == 0 &&
             (fw.SetMediaSearchRoots({VELTRANE_GAME_DIR, VELTRANE_BUILT_GAME_DIR}),
              fw.SetCallbacks(shell::MakeGameCallbacks()), fw.CreateAppWindow("Veltrane frame pacing")) &&
             platform::Succeeded(fw.CreateDevice(true, 1024, 768));
    }
    ~Run() {
        fw.Shutdown(0);
        fw.MainLoop();
    }
    // One frame, timed from the end of the last one.
    bool Step(std::vector<Frame>& frames) {
        const shell::GameState before = game().State();
        const bool going = fw.Step();
        const auto now = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMs();
        frames.push_back({std::chrono::duration<double, std::milli>(now - last).count(), cpu - lastCpu,
                          before, game().State()});
        last = now;
        lastCpu = cpu;
        return going;
    }
    shell::Game& game() { return scopedGame.get(); }

    platform::ScopedCurrent<objects::World> world;
    shell::ScopedGame scopedGame;
    platform::Framework fw;
    bool ok = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double lastCpu = ProcessCpuMs();
};

void Playthrough() {
    const std::string script = std::string(VELTRANE_SOURCE_DIR) + "/scripts/playthrough.txt";
    std::ifstream in(script);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    const std::size_t at = second.find("frames to play: ");
    platform::Options o;
    o.fixedDt = 0.05; // the script's own first line says so
    o.randomStart = 1;
    o.playInputPath = script;
    o.keepDrawRecords = false;
    const int frames = at == std::string::npos ? 4525 : std::atoi(second.c_str() + at + 16);
    Run run(o);
    if (!run.ok) {
        std::printf("playthrough: no OpenGL device\n");
        return;
    }
    std::vector<Frame> times;
    for (int i = 0; i < frames && run.Step(times); ++i) {
    }
    Report("playthrough", times);
}

void CloseUp(bool limited) {
    particles::ParticleManager::limitScreenSize = limited;
    platform::Options o;
    o.fixedDt = 0.05;
    o.randomStart = 1;
    Run run(o);
    if (!run.ok) {
        std::printf("closeup: no OpenGL device\n");
        return;
    }
    shell::Game& game = run.game();
    std::vector<Frame> times;
    game.SelectLevel(0);
    game.SetState(shell::GameState::LoadLevel);
    for (int i = 0; i < 5 && game.State() != shell::GameState::Playing; ++i) {
        run.Step(times);
    }
    for (int i = 0; i < 30; ++i) {
        run.Step(times); // the view settles
    }
    for (int i = 0; i < 600; ++i) {
        const render::Camera& camera = game.GetCamera();
        if (i % 20 == 0) {
            // A bomb going off where the player stands.
            game.SimpleParticles().AddSystem(
                std::make_unique<particles::SimpleSystem>(camera.eye - camera.up * 0.5f));
        }
        if (i % 20 == 10) {
            // Shots whose sparks land just before the eyes.
            const platform::Vec3 end = camera.eye + camera.forward * 0.4f;
            game.GreenLasers().AddSystem(
                std::make_unique<particles::LaserSystem>(camera.eye + camera.right * 0.2f, end));
            game.GreenSparks().AddSystem(std::make_unique<particles::SparkSystem>(end));
        }
        run.Step(times);
    }
    Report(limited ? "closeup, near particles held to their size limit"
                   : "closeup, every particle at full size",
           times);
    particles::ParticleManager::limitScreenSize = true;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("SDL_AUDIODRIVER")) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const bool all = argc < 2;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "playthrough") != 0 && std::strcmp(argv[i], "closeup") != 0) {
            std::fprintf(stderr, "usage: %s [playthrough|closeup]...\n", argv[0]);
            return 2;
        }
    }
    auto named = [&](const char* what) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], what) == 0) {
                return true;
            }
        }
        return all;
    };
    if (named("playthrough")) {
        Playthrough();
    }
    if (named("closeup")) {
        CloseUp(false);
        CloseUp(true);
    }
    return 0;
}
