// The light compiler's speed: each shipped level baked as the build bakes it (dirt, one bounce,
// 2 x 2 samples, both cores), NewDeralia from the corpus compiled by csg and baked the same way,
// and the very rays of those bakes traced again by the ray scene alone: the most a bake could
// reach with the ray engine it has. Counters give rays per second for both.
#include "Baker.h"
#include "Lights.h"
#include "RayScene.h"
#include "TextureColors.h"

#include "Compiler.h"
#include "CorpusScratch.h"

#include "levelfile/CmfFile.h"
#include "levelfile/Sha256.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Level {
    std::vector<std::uint8_t> bytes;
    levelfile::CmfLevel cmf;
    lightbake::LightSetup setup;
    lightbake::ColorTable colors;
};

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a compiled level and the colours of its textures from the archives in `wadFolder`.
Level Load(const fs::path& cmf, const fs::path& wadFolder) {
    Level level;
    level.bytes = ReadAll(cmf);
    level.cmf = levelfile::ReadCmf(level.bytes);
    level.setup = lightbake::ReadLights(level.cmf);
    std::set<std::string> wanted;
    for (const auto& name : level.cmf.textureNames) {
        wanted.insert(lightbake::LowerCase(name));
    }
    std::vector<std::string> warnings;
    try {
        level.colors = lightbake::ReadTextureColors(level.cmf.wadNames, {wadFolder}, wanted, warnings);
    } catch (const std::runtime_error&) {
        // The corpus scratch folder's stand-in archives hold the sizes csg needs but no pixels:
        // the bake's time does not depend on the colours, so it bounces grey.
        level.colors.clear();
    }
    return level;
}

const Level& ShippedLevel(int index) {
    static std::map<int, Level> levels;
    if (!levels.contains(index)) {
        const fs::path source = VELTRANE_SOURCE_DIR;
        levels[index] = Load(fs::path(VELTRANE_LEVELS_DIR) / ("new_level" + std::to_string(index) + ".cmf"),
                             source / "maps");
    }
    return levels[index];
}

const std::string largeMap = "msrevive/NewDeralia.map";

// NewDeralia compiled once by csg in a scratch folder with its archives; null without the corpus.
const Level* LargeLevel() {
    static std::unique_ptr<Level> level;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (CorpusScratch::FindMap(largeMap).empty()) {
            return nullptr;
        }
        static CorpusScratch scratch(largeMap);
        std::ostringstream out, err;
        Compiler compiler(out, err, scratch.Path());
        if (compiler.Run({scratch.MapName()}) != 0) {
            return nullptr;
        }
        fs::path cmf = scratch.Path() / scratch.MapName();
        cmf.replace_extension(".cmf");
        level = std::make_unique<Level>(Load(cmf, scratch.Path()));
    }
    return level.get();
}

lightbake::BakeOptions BuildOptions() {
    lightbake::BakeOptions options;
    options.supersample = 2;
    options.dirt = true;
    options.bounce = true;
    return options;
}

void Bake(benchmark::State& state, const Level& level) {
    std::uint64_t rays = 0;
    for (auto _ : state) {
        const lightbake::BakeResult result = lightbake::Bake(level.cmf, levelfile::Sha256(level.bytes),
                                                             level.setup, level.colors, BuildOptions());
        rays = result.stats.rays;
        benchmark::DoNotOptimize(result.lit.atlas.data());
    }
    state.counters["rays"] = static_cast<double>(rays);
    state.counters["rays/s"] = benchmark::Counter(
        static_cast<double>(rays) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The batches of one bake, every `stride`-th of them (a whole large level's rays would not fit in
// memory), recorded as the bake hands them to the ray scene.
struct Recording {
    std::vector<std::vector<lightbake::Ray>> occlusion, nearest;
    std::uint64_t rays = 0;
};

Recording Record(const Level& level, std::size_t stride) {
    Recording recording;
    std::mutex mutex;
    std::size_t seen = 0;
    lightbake::BakeOptions options = BuildOptions();
    options.traced = [&](bool occlusion, std::span<const lightbake::Ray> rays) {
        std::lock_guard lock(mutex);
        if (seen++ % stride != 0) {
            return;
        }
        (occlusion ? recording.occlusion : recording.nearest).emplace_back(rays.begin(), rays.end());
        recording.rays += rays.size();
    };
    lightbake::Bake(level.cmf, levelfile::Sha256(level.bytes), level.setup, level.colors, options);
    return recording;
}

// The recorded batches traced again on as many threads as the bake uses, with nothing around them.
void RaysAlone(benchmark::State& state, const Level& level, std::size_t stride) {
    const Recording recording = Record(level, stride);
    const lightbake::RayScene scene(level.cmf.WorldPolygons());
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t batches = recording.occlusion.size() + recording.nearest.size();
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            std::vector<std::uint8_t> blocked;
            std::vector<lightbake::Hit> hits;
            for (std::size_t b = next++; b < batches; b = next++) {
                if (b < recording.occlusion.size()) {
                    const auto& rays = recording.occlusion[b];
                    blocked.resize(rays.size());
                    scene.Occluded(rays, blocked);
                } else {
                    const auto& rays = recording.nearest[b - recording.occlusion.size()];
                    hits.resize(rays.size());
                    scene.Intersect(rays, hits);
                }
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back(work);
        }
        for (auto& thread : pool) {
            thread.join();
        }
    }
    state.counters["rays"] = static_cast<double>(recording.rays);
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(recording.rays) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_BakeShippedLevel(benchmark::State& state) {
    Bake(state, ShippedLevel(static_cast<int>(state.range(0))));
}

void BM_RaysAloneShippedLevel(benchmark::State& state) {
    RaysAlone(state, ShippedLevel(static_cast<int>(state.range(0))), 1);
}

void BM_BakeNewDeralia(benchmark::State& state) {
    const Level* level = LargeLevel();
    if (!level) {
        state.SkipWithError(
            ("corpus map " + largeMap + " absent or not compiled (set VELTRANE_CORPUS_DIR)").c_str());
        return;
    }
    Bake(state, *level);
}

void BM_RaysAloneNewDeralia(benchmark::State& state) {
    const Level* level = LargeLevel();
    if (!level) {
        state.SkipWithError(
            ("corpus map " + largeMap + " absent or not compiled (set VELTRANE_CORPUS_DIR)").c_str());
        return;
    }
    RaysAlone(state, *level, 16);
}

} // namespace

BENCHMARK(BM_BakeShippedLevel)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RaysAloneShippedLevel)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_BakeNewDeralia)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RaysAloneNewDeralia)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly();

BENCHMARK_MAIN();
