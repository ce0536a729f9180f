// Compile times of the map compiler: the large corpus map and generated maps of 500, 2,000 and
// 8,000 overlapping brushes in one entity, whole compilations, the union alone and the large
// map's leak check alone.
#include "BrushUnion.h"
#include "Compiler.h"
#include "CorpusScratch.h"
#include "ExactSpace.h"
#include "LeakCheck.h"
#include "MapReader.h"
#include "TestSupport.h"
#include "WorldSolids.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <sstream>

namespace {

// Boxes of 64 to 256 units on a jittered grid of 128-unit cells: each overlaps a handful of
// neighbours, as rooms, pillars and trims do in a real level. Every fifth brush is a wedge so the
// union also meets slanted planes.
std::string GeneratedMap(int brushes) {
    // The seed comes from the brush count alone, so a given count yields the same map on every run
    // with the same standard library, and timings of separate runs stay comparable.
    std::mt19937 random(12345u + static_cast<unsigned>(brushes));
    // Draws count steps of 8 units. A jitter of -6 to 6 moves a brush by up to 48 units either
    // way, so the origins of two neighbours along an axis lie 32 to 224 units apart.
    std::uniform_int_distribution<int> size(8, 32);
    std::uniform_int_distribution<int> jitter(-6, 6);
    int side = 1;
    // Finds the smallest cube of cells that holds all the brushes: 500 need a side of 8 (512
    // cells), 2,000 a side of 13 (2,197), and 8,000 exactly fill a side of 20.
    while (side * side * side < brushes) {
        ++side;
    }
    std::string map = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n";
    const std::string tail = " stone [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n";
    for (int i = 0; i < brushes; ++i) {
        // The index runs through x first, then y, then z: with a side of 8, brush 83 lands in cell
        // (3, 2, 1). Each draw has its own statement, which fixes the order of the draws; swapping
        // these lines changes the generated map.
        const int x = (i % side) * 128 + jitter(random) * 8;
        const int y = (i / side % side) * 128 + jitter(random) * 8;
        const int z = (i / side / side) * 128 + jitter(random) * 8;
        const int sx = size(random) * 8;
        const int sy = size(random) * 8;
        const int sz = size(random) * 8;
        std::string box = BoxBrush(x, y, z, x + sx, y + sy, z + sz);
        if (i % 5 == 0) {
            // Replace the top by a roof sloping down toward +x.
            std::ostringstream roof;
            // The first two points span the edge at x, at full height; the third, at x + sx, lies
            // at half height. With sz = 64 the roof falls from z + 64 to z + 32, so the brush
            // keeps an upright face on its +x side. The order of the three points decides which
            // side of the plane is solid.
            roof << "( " << x << " " << y << " " << z + sz << " ) ( " << x << " " << y + sy << " " << z + sz
                 << " ) ( " << x + sx << " " << y << " " << z + sz / 2 << " )" << tail;
            // Four nested searches step past the first four line ends, so top is the start of the
            // fifth line. This relies on BoxBrush writing the top plane there; a change to its
            // layout must be followed here.
            std::size_t top = box.find('\n', box.find('\n', box.find('\n', box.find('\n') + 1) + 1) + 1) + 1;
            std::size_t end = box.find('\n', top) + 1;
            // The replaced range includes the line end, and the new text brings its own through
            // tail, so the brush keeps its number of lines.
            box.replace(top, end - top, roof.str());
        }
        map += box;
    }
    return map + "}\n";
}

// A map ready to compile, together with the owner of its folder: dir for a generated map, corpus
// for a corpus map, the other pointer staying null. The benchmarks use folder and mapName and need
// not know which it is.
struct Prepared {
    std::unique_ptr<ScratchDir> dir;
    std::unique_ptr<CorpusScratch> corpus;
    std::filesystem::path folder;
    std::string mapName;
};

// The archive's file name must match the "wad" value that GeneratedMap writes.
Prepared PrepareGenerated(int brushes) {
    Prepared p;
    p.dir = std::make_unique<ScratchDir>();
    p.dir->Write("tex.wad", StandardWad());
    p.dir->Write("gen.map", GeneratedMap(brushes));
    p.folder = p.dir->Path();
    p.mapName = "gen.map";
    return p;
}

Prepared PrepareCorpus(const std::string& map) {
    Prepared p;
    p.corpus = std::make_unique<CorpusScratch>(map);
    p.folder = p.corpus->Path();
    p.mapName = p.corpus->MapName();
    return p;
}

// Times whole compilations: each iteration builds a new Compiler with new streams and runs it on
// the same map from the start.
void Compile(benchmark::State& state, const Prepared& p) {
    std::size_t polygons = 0;
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        Compiler compiler(out, err, p.folder);
        if (compiler.Run({p.mapName}) != 0) {
            // After SkipWithError the loop must be left at once, hence the return. The message
            // carries what the compiler printed to out.
            state.SkipWithError(("compilation failed: " + out.str()).c_str());
            return;
        }
        // This is the length of the printed text in the last iteration, kept only as a value to
        // hand to DoNotOptimize.
        polygons = out.str().size();
    }
    benchmark::DoNotOptimize(polygons);
}

// The union alone, on brushes read once.
void Union(benchmark::State& state, const Prepared& p) {
    std::ostringstream out;
    std::ostringstream err;
    MapReader reader(out, err, {p.folder, true});
    std::vector<MapEntity> entities;
    TextureTable textures;
    if (!reader.Load(p.mapName, entities, textures)) {
        state.SkipWithError("map failed to load");
        return;
    }
    BrushUnion brushUnion(out);
    std::size_t brushes = 0;
    for (const MapEntity& entity : entities) {
        brushes += entity.brushes.size();
    }
    // Each entity's brushes are joined on their own, never with those of another entity. Only
    // these calls are timed, as reading and counting came before the loop.
    for (auto _ : state) {
        std::size_t polygons = 0;
        for (const MapEntity& entity : entities) {
            polygons += brushUnion.UnionBrushes(entity.brushes).size();
        }
        // Marks the sum as used, so the optimizer cannot drop it.
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["brushes"] = static_cast<double>(brushes);
}

// The leak check alone, on brushes read once.
void Leaks(benchmark::State& state, const Prepared& p) {
    std::ostringstream out;
    std::ostringstream err;
    MapReader reader(out, err, {p.folder, true});
    std::vector<MapEntity> entities;
    TextureTable textures;
    if (!reader.Load(p.mapName, entities, textures)) {
        state.SkipWithError("map failed to load");
        return;
    }
    bool complete = false;
    bool leaks = false;
    for (auto _ : state) {
        const LeakCheck::Result result = LeakCheck::Find(entities);
        complete = result.complete;
        leaks = result.leak.has_value();
    }
    // The flags come from the last iteration and show in the report as 0 or 1.
    state.counters["complete"] = complete;
    state.counters["leaks"] = leaks;
}

// The leak check's exact pass alone, which a leak found by the first pass skips: the brushes'
// tree, its portals and the flood from the void.
void ExactPass(benchmark::State& state, const Prepared& p) {
    std::ostringstream out;
    std::ostringstream err;
    MapReader reader(out, err, {p.folder, true});
    std::vector<MapEntity> entities;
    TextureTable textures;
    if (!reader.Load(p.mapName, entities, textures)) {
        state.SkipWithError("map failed to load");
        return;
    }
    // Built before the loop, so gathering the solids is not part of the measured time.
    const std::optional<WorldSolids> world = WorldSolids::OfMap(entities);
    if (!world) {
        state.SkipWithError("no world brushes");
        return;
    }
    std::size_t nodes = 0, portals = 0;
    bool complete = false;
    for (auto _ : state) {
        // Constructed anew in each iteration, so its construction and destruction are timed with
        // the flood. The limit is the leak check's own constant.
        ExactSpace space(*world, LeakCheck::limit);
        space.portals.FloodFromOutside();
        nodes = space.tree.NodeCount();
        portals = space.portals.PortalCount();
        complete = space.Complete();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["portals"] = static_cast<double>(portals);
    state.counters["complete"] = complete;
}

void BM_CompileGenerated(benchmark::State& state) {
    // The map is generated and written while the argument is evaluated, before timing starts, and
    // the temporary lives until Compile returns.
    Compile(state, PrepareGenerated(static_cast<int>(state.range(0))));
}
void BM_UnionGenerated(benchmark::State& state) {
    Union(state, PrepareGenerated(static_cast<int>(state.range(0))));
}

const std::string largeMap = "msrevive/NewDeralia.map";

void BM_CompileNewDeralia(benchmark::State& state) {
    // Checked before PrepareCorpus so that a machine without the corpus skips this benchmark and
    // still runs the others.
    if (CorpusScratch::FindMap(largeMap).empty()) {
        state.SkipWithError(("corpus map " + largeMap + " absent (set VELTRANE_CORPUS_DIR)").c_str());
        return;
    }
    Compile(state, PrepareCorpus(largeMap));
}

void BM_UnionNewDeralia(benchmark::State& state) {
    if (CorpusScratch::FindMap(largeMap).empty()) {
        state.SkipWithError(("corpus map " + largeMap + " absent (set VELTRANE_CORPUS_DIR)").c_str());
        return;
    }
    Union(state, PrepareCorpus(largeMap));
}

} // namespace

void BM_LeakCheckCorpus(benchmark::State& state, const std::string& map) {
    if (CorpusScratch::FindMap(map).empty()) {
        state.SkipWithError(("corpus map " + map + " absent (set VELTRANE_CORPUS_DIR)").c_str());
        return;
    }
    Leaks(state, PrepareCorpus(map));
}

void BM_ExactPassCorpus(benchmark::State& state, const std::string& map) {
    if (CorpusScratch::FindMap(map).empty()) {
        state.SkipWithError(("corpus map " + map + " absent (set VELTRANE_CORPUS_DIR)").c_str());
        return;
    }
    ExactPass(state, PrepareCorpus(map));
}

BENCHMARK_CAPTURE(BM_ExactPassCorpus, NewDeralia, largeMap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactPassCorpus, heras2, std::string("msrevive/heras2.map"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactPassCorpus, islesofdread1, std::string("msrevive/islesofdread1.map"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileNewDeralia)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LeakCheckCorpus, NewDeralia, largeMap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LeakCheckCorpus, heras2, std::string("msrevive/heras2.map"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LeakCheckCorpus, islesofdread1, std::string("msrevive/islesofdread1.map"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LeakCheckCorpus, insomnia, std::string("msrevive/insomnia.map"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionNewDeralia)->Unit(benchmark::kMillisecond);
// Each size is four times the one before, at the same spacing of cells, so a cost in proportion to
// the brushes would show as times growing about fourfold.
BENCHMARK(BM_CompileGenerated)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionGenerated)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Supplies main, which runs the benchmarks registered above; --benchmark_filter=Generated picks
// those that need no corpus.
BENCHMARK_MAIN();
