// Real maps from other people's editors: each compiles, reads back field for field through the
// test's own reader, its polygons form a clean hull, no surface outside the other brushes is
// lost, and a leak found in it runs through open space.
#include "CmfFile.h"
#include "CmfWriter.h"
#include "CorpusScratch.h"
#include "HullChecks.h"
#include "LeakCheck.h"
#include "MapReader.h"
#include "TestSupport.h"
#include "WayChecks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>

namespace {

// Every field of the file against the compiler's own model of the same map.
void ExpectFileMatchesModel(const CmfFile& file, const std::vector<MapEntity>& entities,
                            const TextureTable& textures) {
    EXPECT_EQ(file.magic, (std::array<std::uint8_t, 4>{'C', 'M', 'F', 4}));
    EXPECT_EQ(file.unitScale, 128.0f);
    ASSERT_FALSE(entities.empty());
    std::string wadValue;
    for (const Property& p : entities[0].properties) {
        if (p.key == "wad") {
            wadValue = p.value;
            break;
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < file.wads.size(); ++i) {
        joined += (i ? ";" : "") + file.wads[i];
    }
    EXPECT_EQ(joined, wadValue);
    ASSERT_EQ(file.textures.size(), textures.Size());
    for (std::size_t i = 0; i < textures.Size(); ++i) {
        EXPECT_EQ(file.textures[i], textures.Entries()[i].name);
    }
    ASSERT_EQ(file.entities.size(), entities.size());
    for (std::size_t e = 0; e < entities.size(); ++e) {
        const CmfEntity& written = file.entities[e];
        const MapEntity& model = entities[e];
        ASSERT_FALSE(model.properties.empty());
        EXPECT_EQ(written.className, model.properties[0].value);
        ASSERT_EQ(written.pairs.size(), model.properties.size() - 1);
        for (std::size_t i = 1; i < model.properties.size(); ++i) {
            EXPECT_EQ(written.pairs[i - 1].first, model.properties[i].key);
            EXPECT_EQ(written.pairs[i - 1].second, model.properties[i].value);
        }
        ASSERT_EQ(written.polygons.size(), model.polygons.size()) << "entity " << e;
        for (std::size_t p = 0; p < model.polygons.size(); ++p) {
            const CmfPolygon& wp = written.polygons[p];
            const Polygon& mp = model.polygons[p];
            ASSERT_EQ(wp.textureIndex, static_cast<std::uint32_t>(mp.textureId));
            ASSERT_EQ(wp.plane,
                      (std::array<float, 4>{static_cast<float>(mp.plane.a), static_cast<float>(mp.plane.b),
                                            static_cast<float>(mp.plane.c), static_cast<float>(mp.plane.d)}));
            ASSERT_EQ(wp.vertices.size(), mp.vertices.size());
            for (std::size_t k = 0; k < mp.vertices.size(); ++k) {
                const Vertex& v = mp.vertices[k];
                ASSERT_EQ(
                    wp.vertices[k],
                    (std::array<float, 5>{static_cast<float>(v.position.x), static_cast<float>(v.position.y),
                                          static_cast<float>(v.position.z), static_cast<float>(v.u),
                                          static_cast<float>(v.v)}));
            }
        }
    }
}

// One compilation of a corpus map, read by every check: the two steps the compiler takes,
// reading the map file and uniting its brushes, then writing the level, with the brushes kept
// so the checks can compare the output with the solids it came from. Uniting is the costly
// part and runs once.
struct CorpusBuild {
    LoadedMap model;
    CmfWriter::Result written = CmfWriter::Result::WriteFailed;
    std::string writeError;
    CmfFile file;
};

CorpusBuild Build(const CorpusScratch& scratch) {
    CorpusBuild build;
    std::ostringstream out;
    std::ostringstream err;
    MapReader reader(out, err, {scratch.Path(), true});
    build.model.ok = reader.Load(scratch.MapName(), build.model.entities, build.model.textures);
    build.model.out = out.str();
    build.model.err = err.str();
    if (!build.model.ok) {
        return build;
    }
    const std::filesystem::path output =
        scratch.Path() / (scratch.MapName().substr(0, scratch.MapName().size() - 3) + "cmf");
    build.written = CmfWriter::Write(build.model.entities, build.model.textures, output, build.writeError);
    if (build.written == CmfWriter::Result::Written) {
        build.file = CmfFile::Parse(ReadBinaryFile(output));
    }
    return build;
}

// The statistics lines that close the reader's output, counted from the model it returned.
std::string StatisticsLines(const LoadedMap& model) {
    std::size_t polygons = 0;
    for (const MapEntity& entity : model.entities) {
        polygons += entity.polygons.size();
    }
    return "Entities:\t" + std::to_string(model.entities.size()) + "\nPolygons:\t" +
           std::to_string(polygons) + "\nTextures:\t" + std::to_string(model.textures.Size()) + "\n";
}

class CsgCorpus : public ::testing::TestWithParam<const char*> {};

// Every check of a map in one test, so that each map is compiled once per run however the
// tests are run (ctest starts one process per test).
TEST_P(CsgCorpus, CompilesReadsBackFormsACleanHullAndKeepsOutsideSurface) {
    if (CorpusScratch::FindMap(GetParam()).empty()) {
        GTEST_SKIP() << "corpus map " << GetParam() << " is absent from " << VELTRANE_CORPUS_DIR
                     << " (set VELTRANE_CORPUS_DIR)";
    }
    CorpusScratch scratch(GetParam());
    const CorpusBuild build = Build(scratch);
    ASSERT_TRUE(build.model.ok) << build.model.out << build.model.err;
    EXPECT_EQ(build.model.err, "");
    const std::string& out = build.model.out;
    const std::string statistics = StatisticsLines(build.model);
    ASSERT_GE(out.size(), statistics.size());
    EXPECT_EQ(out.substr(out.size() - statistics.size()), statistics);
    ASSERT_EQ(build.written, CmfWriter::Result::Written) << build.writeError;

    {
        SCOPED_TRACE("read back");
        ExpectFileMatchesModel(build.file, build.model.entities, build.model.textures);
    }
    {
        SCOPED_TRACE("clean hull");
        ExpectCleanHull(build.file, build.model.entities);
    }
    {
        SCOPED_TRACE("outside surface kept");
        ExpectOutsideSurfaceKept(build.model.entities);
    }
    {
        // Whether a real map is sealed is not known here; a leak it is said to have must be real.
        SCOPED_TRACE("leak check");
        const LeakCheck::Result result = LeakCheck::Find(build.model.entities);
        EXPECT_TRUE(result.complete);
        if (const std::optional<Leak>& leak = result.leak) {
            std::istringstream numbers(leak->origin);
            Vector3 origin;
            numbers >> origin.x >> origin.y >> origin.z;
            ExpectWayThroughOpenSpace(leak->path, build.model.entities[0].brushes, origin,
                                      2 * LeakCheck::startReach);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, CsgCorpus,
                         ::testing::Values("ericw-tools/hl_basic.map", "ericw-tools/hl_liquids.map",
                                           "ericw-tools/hl_currents.map", "trenchbroom/hl.map",
                                           "msrevive/insomnia.map", "msrevive/islesofdread1.map",
                                           "msrevive/heras2.map", "msrevive/NewDeralia.map"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             std::erase_if(
                                 name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// The same read-back and hull checks on a tiny level made here, so they run without the corpus
// too.
TEST(CsgRoundTrip, EveryFieldOfASmallLevelReadsBack) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    const std::string map =
        "{\n\"classname\" \"worldspawn\"\n\"wad\" \"x\\\\tex.wad;tex.wad\"\n\"message\" \"two rooms\"\n" +
        BoxBrush(0, 0, 0, 256, 256, 32) + BoxBrush(0, 0, 0, 32, 256, 256, "metal") +
        BoxBrush(100, 100, 0, 180, 180, 200, "Brick") +
        "}\n{\n\"classname\" \"func_door\"\n\"angle\" \"90\"\n" + BoxBrush(512, 0, 0, 576, 64, 128, "STONE") +
        "}\n{\n\"classname\" \"light\"\n\"origin\" \"64 -32 16\"\n}\n";
    dir.Write("level.map", map);
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    ASSERT_EQ(run.status, 0) << run.out;
    LoadedMap model = LoadMapText(dir.Path(), map);
    ASSERT_TRUE(model.ok);
    CmfFile file = CmfFile::Parse(dir.Read("level.cmf"));
    ExpectFileMatchesModel(file, model.entities, model.textures);
    EXPECT_EQ(file.wads, (std::vector<std::string>{"tex.wad", "tex.wad"}));
    EXPECT_EQ(file.textures, (std::vector<std::string>{"stone", "metal", "Brick"}));
    EXPECT_EQ(file.entities[1].polygons.size(), 6u);
    EXPECT_EQ(file.entities[1].polygons[0].textureIndex, 0u);
    ExpectCleanHull(file, model.entities);
    ExpectOutsideSurfaceKept(model.entities);
}

} // namespace
