// Real maps from other people's editors: each compiles, reads back field for field through the
// test's own reader, and its polygons satisfy the properties of a clean hull.
#include "CmfFile.h"
#include "CorpusScratch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

using Point = Vector3;

Point Position(const std::array<float, 5>& v) {
    return {v[0], v[1], v[2]};
}
Point Normal(const CmfPolygon& p) {
    return {p.plane[0], p.plane[1], p.plane[2]};
}

Point Mean(const CmfPolygon& polygon) {
    Point sum;
    for (const auto& v : polygon.vertices) {
        sum = sum + Position(v);
    }
    return sum / static_cast<double>(polygon.vertices.size());
}

Point Newell(const std::vector<Point>& corners) {
    Point sum;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        sum = sum + corners[k].Cross(corners[(k + 1) % corners.size()]);
    }
    return sum;
}

std::vector<Point> Corners(const CmfPolygon& polygon) {
    std::vector<Point> corners;
    for (const auto& v : polygon.vertices) {
        corners.push_back(Position(v));
    }
    return corners;
}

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

// The overlap of two convex polygons lying in one plane with normal `n`.
std::vector<Point> Overlap(std::vector<Point> subject, const std::vector<Point>& clip, const Point& n) {
    for (std::size_t k = 0; k < clip.size() && !subject.empty(); ++k) {
        const Point a = clip[k];
        const Point edge = clip[(k + 1) % clip.size()] - a;
        const Point inward = n.Cross(edge); // corners go round n, so this points into the polygon
        std::vector<Point> kept;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const Point p = subject[i];
            const Point q = subject[(i + 1) % subject.size()];
            const double dp = inward.Dot(p - a);
            const double dq = inward.Dot(q - a);
            if (dp >= 0) {
                kept.push_back(p);
            }
            if ((dp >= 0) != (dq >= 0)) {
                kept.push_back(p + (q - p) * (dp / (dp - dq)));
            }
        }
        subject = kept;
    }
    return subject;
}

// How thick an overlap is at most on average: its area over its longest extent.
double MeanWidth(const std::vector<Point>& region, const Point& n) {
    if (region.size() < 3) {
        return 0.0;
    }
    double area = Newell(region).Dot(n) / 2;
    double extent = 0.0;
    for (const Point& a : region) {
        for (const Point& b : region) {
            extent = std::max(extent, (a - b).Length());
        }
    }
    return extent > 0.0 ? area / extent : 0.0;
}

struct CorpusMap {
    const char* path;
};

class CsgCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(CsgCorpus, CompilesReadsBackAndFormsACleanHull) {
    if (CorpusScratch::CorpusDir().empty()) {
        GTEST_SKIP() << "corpus folder " << VELTRANE_CORPUS_DIR << " is absent (set VELTRANE_CORPUS_DIR)";
    }
    CorpusScratch scratch(GetParam());
    RunResult run = RunCompiler(scratch.Path(), {scratch.MapName()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const std::string outputName = scratch.MapName().substr(0, scratch.MapName().size() - 3) + "cmf";
    CmfFile file = CmfFile::Parse(ReadBinaryFile(scratch.Path() / outputName));

    LoadedMap model = LoadMapText(scratch.Path(), scratch.MapText());
    ASSERT_TRUE(model.ok);
    EXPECT_EQ("Parsing " + scratch.MapName() + "...\n" + model.out, run.out);
    ExpectFileMatchesModel(file, model.entities, model.textures);

    std::size_t checked = 0;
    for (std::size_t e = 0; e < file.entities.size(); ++e) {
        const std::vector<CmfPolygon>& polygons = file.entities[e].polygons;
        const std::vector<Brush>& brushes = model.entities[e].brushes;
        std::map<std::tuple<long, long, long, long>, std::vector<std::size_t>> byPlane;
        for (std::size_t p = 0; p < polygons.size(); ++p) {
            const CmfPolygon& polygon = polygons[p];
            const std::vector<Point> corners = Corners(polygon);
            const Point n = Normal(polygon);
            const Point mean = Mean(polygon);
            SCOPED_TRACE("entity " + std::to_string(e) + " polygon " + std::to_string(p));
            ASSERT_GE(corners.size(), 3u);
            ASSERT_NEAR(n.Length(), 1.0, 1e-5);
            for (const Point& c : corners) {
                ASSERT_NEAR(n.Dot(c) + polygon.plane[3], 0.0, 1e-3) << "not planar";
            }
            // Newell's normal of the stored corner order agrees with the stored normal.
            Point newell = Newell(corners);
            ASSERT_GT(newell.Dot(n), 0.0);
            ASSERT_GT(newell.Normalized().Dot(n), 0.99);
            // Convex: every turn goes the same way round the normal.
            for (std::size_t k = 0; k < corners.size(); ++k) {
                Point e1 = corners[(k + 1) % corners.size()] - corners[k];
                Point e2 = corners[(k + 2) % corners.size()] - corners[(k + 1) % corners.size()];
                ASSERT_GE(e1.Cross(e2).Dot(n), -1e-4 * std::max(1.0, e1.Length() * e2.Length()))
                    << "not convex";
            }
            // Outward: it lies on a face of one of the entity's brushes, facing the same way.
            bool onBrushFace = false;
            for (const Brush& brush : brushes) {
                bool inOrOn = std::all_of(brush.polygons.begin(), brush.polygons.end(),
                                          [&](const Polygon& f) { return f.plane.Value(mean) < 1e-3; });
                if (!inOrOn) {
                    continue;
                }
                onBrushFace =
                    std::any_of(brush.polygons.begin(), brush.polygons.end(), [&](const Polygon& f) {
                        return std::fabs(f.plane.Value(mean)) < 1e-3 && f.plane.Normal().Dot(n) > 0.9999;
                    });
                if (onBrushFace) {
                    break;
                }
            }
            ASSERT_TRUE(onBrushFace) << "polygon on no brush face with its facing";
            // No part strictly inside any brush of the entity.
            std::vector<Point> samples{mean};
            for (const Point& c : corners) {
                samples.push_back(c + (mean - c) * 0.05);
            }
            for (std::size_t b = 0; b < brushes.size(); ++b) {
                const Brush& brush = brushes[b];
                for (const Point& s : samples) {
                    if (s.x < brush.minimum.x || s.y < brush.minimum.y || s.z < brush.minimum.z ||
                        s.x > brush.maximum.x || s.y > brush.maximum.y || s.z > brush.maximum.z) {
                        continue;
                    }
                    bool inside = std::all_of(brush.polygons.begin(), brush.polygons.end(),
                                              [&](const Polygon& f) { return f.plane.Value(s) < -2e-3; });
                    ASSERT_FALSE(inside) << "part inside brush " << b;
                }
            }
            byPlane[{std::lround(n.x * 1000), std::lround(n.y * 1000), std::lround(n.z * 1000),
                     std::lround(polygon.plane[3] * 1000)}]
                .push_back(p);
            ++checked;
        }
        // Coincident faces are kept once: polygons on one plane with one facing do not overlap,
        // except for slivers thinner than the distance under which the union counts a corner as
        // lying on a plane (off-grid brushes with nearly equal slopes leave such slivers).
        for (const auto& [plane, members] : byPlane) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                for (std::size_t j = i + 1; j < members.size(); ++j) {
                    const CmfPolygon& a = polygons[members[i]];
                    const CmfPolygon& b = polygons[members[j]];
                    double width = MeanWidth(Overlap(Corners(a), Corners(b), Normal(a)), Normal(a));
                    ASSERT_LT(width, 1e-3) << "entity " << e << " polygons " << members[i] << " and "
                                           << members[j] << " overlap";
                }
            }
        }
    }
    EXPECT_GT(checked, 0u);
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

// The same read-back on a tiny level made here, so the round trip runs without the corpus too.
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
}

} // namespace
