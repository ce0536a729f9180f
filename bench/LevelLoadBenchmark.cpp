// Starts and ends the shipped levels ten thousand times, each level in turn, in the real game on
// the headless backend: the time of each start (the level read, its objects spawned, its
// textures and meshes from the caches) and the process's resident memory as the run goes on.
// Not a test: it reports, it does not judge. Run from anywhere after a build:
//     build-bench/bench/level_load_bench [STARTS]
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "shell/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Resident memory in KiB, from /proc.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * (v.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::atoi(argv[1]) : 10000;
    datamod::RegisterObjectFactories();
    testing_support::GameHarness h(0.05);
    if (!h.RunUntil(shell::GameState::Menu)) {
        std::fprintf(stderr, "the menu did not come up\n");
        return 1;
    }
    constexpr int levels = 3;
    std::vector<double> ms[levels];
    std::vector<long> memory;
    for (int i = 0; i < starts; ++i) {
        const int level = i % levels;
        h.game().SelectLevel(level);
        const auto begin = std::chrono::steady_clock::now();
        h.game().StartLevel();
        const auto end = std::chrono::steady_clock::now();
        if (h.game().State() != shell::GameState::Playing && i < levels) {
            std::fprintf(stderr, "level %d did not start\n", level);
            return 1;
        }
        h.RunFrames(1);
        h.game().ReturnToMenu(1);
        h.RunFrames(1);
        h.device().ForgetDraws(); // the null device's record of every draw is not the game's memory
        ms[level].push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        if ((i + 1) % 1000 == 0) {
            memory.push_back(ResidentKiB());
        }
    }
    std::printf("%d starts and ends, each level in turn\n", starts);
    for (int level = 0; level < levels; ++level) {
        std::printf("level %d: %zu starts, median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms\n",
                    level + 1, ms[level].size(), Percentile(ms[level], 0.5), Percentile(ms[level], 0.9),
                    *std::max_element(ms[level].begin(), ms[level].end()));
    }
    std::printf("resident memory after each thousand starts (KiB):");
    for (long kib : memory) {
        std::printf(" %ld", kib);
    }
    std::printf("\n");
    return 0;
}
