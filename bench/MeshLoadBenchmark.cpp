// Loading every shipped mesh (game/meshes/) from its file into a mesh on the headless device, as
// the mesh cache does at a level's start: reading, parsing, building the vertex and index buffers.
// One run loads them all once; the median of 20 runs is what to compare between readers.
#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ShippedMeshes() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_GAME_DIR "/meshes")) {
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void BM_LoadShippedMeshes(benchmark::State& state) {
    const std::vector<std::string> files = ShippedMeshes();
    platform::NullDevice device({64, 64});
    std::size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const std::string& file : files) {
            platform::Mesh mesh("bench");
            if (platform::Failed(mesh.Create(device, file))) {
                state.SkipWithError(("cannot load " + file).c_str());
                return;
            }
            vertices += mesh.NumVertices();
        }
    }
    state.counters["meshes"] = static_cast<double>(files.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}

} // namespace

BENCHMARK(BM_LoadShippedMeshes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
