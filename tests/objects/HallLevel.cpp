/*
 * Builds a level of exactly 2,000 quads with no randomness, so seeded tests that pick polygons by
 * index see the same ones on each run. Tiles come first, then wall panels, then pillar faces, each
 * made by Quad. HallLevel lists corners so that (b - a) x (c - a) points along the normal it
 * passes.
 */
#include "HallLevel.h"

namespace testing_support {

using objects::LevelPolygon;
using platform::Vec3;

LevelPolygon Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    LevelPolygon p;
    // Points on the plane satisfy n.p + d = 0: a ceiling tile at y 6 with normal (0, -1, 0) gets d
    // = 6. The normal is stored as given, neither normalised nor checked against the corners.
    p.plane = {normal.x, normal.y, normal.z, -platform::Dot(normal, a)};
    for (const Vec3& v : {a, b, c, d}) {
        p.vertices.push_back({v.x, v.y, v.z, 0, 0});
    }
    p.vertexCount = 4;
    return p;
}

std::vector<LevelPolygon> HallLevel() {
    std::vector<LevelPolygon> level;
    for (int x = -10; x < 10; ++x) {
        for (int z = -10; z < 10; ++z) {
            const float fx = static_cast<float>(x), fz = static_cast<float>(z);
            level.push_back(
                Quad({fx, 0, fz}, {fx, 0, fz + 1}, {fx + 1, 0, fz + 1}, {fx + 1, 0, fz}, {0, 1, 0}));
            level.push_back(
                Quad({fx, 6, fz}, {fx + 1, 6, fz}, {fx + 1, 6, fz + 1}, {fx, 6, fz + 1}, {0, -1, 0}));
        }
    }
    for (int i = -10; i < 10; ++i) {
        const float f = static_cast<float>(i);
        for (int row = 0; row < 5; ++row) {
            const float y0 = static_cast<float>(row) * 1.2f, y1 = y0 + 1.2f;
            // Rows 0 to 2 (y 0 to 3.6) stand at x = -10 and 10, rows 3 and 4 (up to 6) at z = -10
            // and 10.
            if (row < 3) {
                level.push_back(
                    Quad({-10, y0, f}, {-10, y1, f}, {-10, y1, f + 1}, {-10, y0, f + 1}, {1, 0, 0}));
                level.push_back(Quad({10, y0, f}, {10, y0, f + 1}, {10, y1, f + 1}, {10, y1, f}, {-1, 0, 0}));
            } else {
                level.push_back(
                    Quad({f, y0, -10}, {f + 1, y0, -10}, {f + 1, y1, -10}, {f, y1, -10}, {0, 0, 1}));
                level.push_back(Quad({f, y0, 10}, {f, y1, 10}, {f + 1, y1, 10}, {f + 1, y0, 10}, {0, 0, -1}));
            }
        }
    }
    // Tiles and walls make 800 + 200, so k runs from 0 to 249, four faces a time.
    for (int k = 0; level.size() < 2000; ++k) {
        // The 0.3 keeps pillar faces off the tile edges: k = 17 is centred on (-6.7, -6.7).
        const float cx = static_cast<float>(k % 16) - 8 + 0.3f, cz = static_cast<float>(k / 16) - 8 + 0.3f;
        const float h = 0.1f;
        const float y1 = 6;
        level.push_back(Quad({cx - h, 0, cz - h}, {cx - h, y1, cz - h}, {cx + h, y1, cz - h},
                             {cx + h, 0, cz - h}, {0, 0, -1}));
        level.push_back(Quad({cx + h, 0, cz + h}, {cx + h, y1, cz + h}, {cx - h, y1, cz + h},
                             {cx - h, 0, cz + h}, {0, 0, 1}));
        level.push_back(Quad({cx - h, 0, cz + h}, {cx - h, y1, cz + h}, {cx - h, y1, cz - h},
                             {cx - h, 0, cz - h}, {-1, 0, 0}));
        level.push_back(Quad({cx + h, 0, cz - h}, {cx + h, y1, cz - h}, {cx + h, y1, cz + h},
                             {cx + h, 0, cz + h}, {1, 0, 0}));
    }
    level.resize(2000);
    return level;
}

} // namespace testing_support
