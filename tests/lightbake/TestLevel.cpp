/*
 * Builds small levels in memory, turns them into file bytes, and reads baked light back at a
 * chosen point. EmptyLevel has to come first: it puts the world entity at the front of the list,
 * where AddQuad hangs the polygons of AddBox and AddFloorAround, and AddLight appends its entities
 * behind it. After a bake, FaceAt finds a polygon's index, and LightAt or BrightnessAt uses that
 * index to look up the light.
 */
#include "TestLevel.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace lightbake_test {

namespace {

// The corners have to go round the quad, in either direction, and the normal has to be of unit
// length, since FaceAt compares normals by their dot product.
void AddQuad(levelfile::CmfLevel& level, std::array<Vec3, 4> corners, const Vec3& normal,
             std::uint32_t texture) {
    // Corners counter-clockwise seen from the side the normal points to.
    const Vec3 turn = lightbake::Cross(corners[1] - corners[0], corners[2] - corners[0]);
    // For a floor (0,0,0), (6,0,0), (6,0,6) the turn is (0,-36,0), against the normal (0,1,0).
    // Swapping the second and fourth corners reverses the order and keeps the first in place.
    if (lightbake::Dot(turn, normal) < 0) {
        std::swap(corners[1], corners[3]);
    }
    levelfile::CmfPolygon polygon;
    polygon.textureIndex = texture;
    // A ceiling at y = 3 facing down gets (0,-1,0,3): the sum is 0 on the plane and positive on
    // the side it faces.
    polygon.plane = {normal.x, normal.y, normal.z, -lightbake::Dot(normal, corners[0])};
    for (const Vec3& c : corners) {
        polygon.vertices.push_back({c.x, c.y, c.z, 0, 0});
    }
    level.entities.front().polygons.push_back(polygon);
}

std::string MapOrigin(const Vec3& at) {
    // World (x, y up, z) to map units in the map's axes (x, z, y up).
    auto unit = [](float v) {
        // Rounds to whole map units, so a light placed between two of them moves to the nearer
        // one.
        return std::to_string(static_cast<long>(std::lround(v * levelfile::CmfUnitScale)));
    };
    return unit(at.x) + " " + unit(at.z) + " " + unit(at.y);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Low byte first whatever the machine's own order: 0x0102 goes out as 02 01 00 00.
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutF32(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t v = 0;
    // Copies the bit pattern; a plain conversion to an integer would drop the fraction.
    std::memcpy(&v, &f, sizeof v);
    PutU32(out, v);
}

void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

} // namespace

void AddBox(levelfile::CmfLevel& level, const Vec3& lo, const Vec3& hi, bool room, std::uint32_t texture,
            bool bottom) {
    const float inward = room ? 1.0f : -1.0f;
    AddQuad(level, {Vec3{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}},
            Vec3{inward, 0, 0}, texture);
    AddQuad(level, {Vec3{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},
            Vec3{-inward, 0, 0}, texture);
    // Without this face the later ones move down one index: in a fresh level +y becomes polygon 2
    // instead of 3.
    if (bottom) {
        AddQuad(level, {Vec3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},
                Vec3{0, inward, 0}, texture);
    }
    AddQuad(level, {Vec3{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
            Vec3{0, -inward, 0}, texture);
    AddQuad(level, {Vec3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}},
            Vec3{0, 0, inward}, texture);
    AddQuad(level, {Vec3{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
            Vec3{0, 0, -inward}, texture);
}

void AddFloorAround(levelfile::CmfLevel& level, const Vec3& lo, const Vec3& hi, const Vec3& footLo,
                    const Vec3& footHi) {
    const float y = lo.y;
    auto rectangle = [&](float x0, float z0, float x1, float z1) {
        AddQuad(level, {Vec3{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, Vec3{0, 1, 0}, 0);
    };
    // A floor 0..6 square round a foot 2..4 gives strips of 12, 12, 4 and 4, which is 36 less the
    // foot's 4. The room's AddBox needs bottom false, or its full floor would lie in the same
    // plane.
    rectangle(lo.x, lo.z, hi.x, footLo.z);         // before the solid along z
    rectangle(lo.x, footHi.z, hi.x, hi.z);         // beyond it
    rectangle(lo.x, footLo.z, footLo.x, footHi.z); // beside it, both ways
    rectangle(footHi.x, footLo.z, hi.x, footHi.z);
}

levelfile::CmfLevel EmptyLevel(std::vector<std::pair<std::string, std::string>> worldKeys) {
    levelfile::CmfLevel level;
    level.magic = {'C', 'M', 'F', '1'};
    level.textureNames = {"wall"};
    levelfile::CmfEntity world;
    world.className = "worldspawn";
    for (auto& [key, value] : worldKeys) {
        world.keys.push_back(key);
        world.values.push_back(value);
    }
    level.entities.push_back(world);
    return level;
}

void AddLight(levelfile::CmfLevel& level, const Vec3& at,
              std::vector<std::pair<std::string, std::string>> keys) {
    levelfile::CmfEntity light;
    light.className = "light";
    // Keys and values are parallel lists, so they grow in pairs; CmfBytes reads both by the key's
    // index.
    light.keys.push_back("origin");
    light.values.push_back(MapOrigin(at));
    for (auto& [key, value] : keys) {
        light.keys.push_back(key);
        light.values.push_back(value);
    }
    level.entities.push_back(light);
}

std::size_t FaceAt(const levelfile::CmfLevel& level, const Vec3& point, const Vec3& normal) {
    const auto& polygons = level.WorldPolygons();
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const auto& p = polygons[i].plane;
        if (lightbake::Dot(Vec3{p[0], p[1], p[2]}, normal) < 0.999f) {
            continue;
        }
        if (std::fabs(p[0] * point.x + p[1] * point.y + p[2] * point.z + p[3]) > 1e-4f) {
            continue;
        }
        // Inside the quad's bounds along the two other axes (the quads are axis-aligned).
        Vec3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
        for (const auto& v : polygons[i].vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        // The slack is needed along the normal too: a flat quad has lo equal to hi there, and
        // rounding could put the point just off it.
        const float e = 1e-4f;
        if (point.x >= lo.x - e && point.x <= hi.x + e && point.y >= lo.y - e && point.y <= hi.y + e &&
            point.z >= lo.z - e && point.z <= hi.z + e) {
            return i;
        }
    }
    throw std::logic_error("no world polygon holds the point");
}

std::array<float, 3> LightAt(const levelfile::LitFile& lit, std::size_t face, const Vec3& point) {
    const levelfile::LitFace& f = lit.faces.at(face);
    const float s = point.x * f.sAxis[0] + point.y * f.sAxis[1] + point.z * f.sAxis[2] + f.sOffset;
    const float t = point.x * f.tAxis[0] + point.y * f.tAxis[1] + point.z * f.tAxis[2] + f.tOffset;
    // Has to come before the casts: a negative float has no defined unsigned value, and a point
    // past the rectangle would read a luxel that is not this face's.
    if (s < 0 || t < 0 || s >= static_cast<float>(f.width) || t >= static_cast<float>(f.height)) {
        throw std::logic_error("the point maps outside its face's rectangle");
    }
    // The casts cut off the fraction, so s = 2.7 reads column 2 of the rectangle, with no blending
    // between neighbours.
    return lit.Luxel(f.x + static_cast<std::uint32_t>(s), f.y + static_cast<std::uint32_t>(t));
}

float BrightnessAt(const levelfile::LitFile& lit, std::size_t face, const Vec3& point) {
    const auto c = LightAt(lit, face, point);
    return (c[0] + c[1] + c[2]) / 3.0f;
}

std::vector<std::uint8_t> CmfBytes(const levelfile::CmfLevel& level) {
    std::vector<std::uint8_t> out(level.magic.begin(), level.magic.end());
    PutF32(out, level.unitScale);
    // The three counts stand together ahead of the lists they measure, in the order archives,
    // entities, textures, while the texture names are written before the entities.
    PutU32(out, static_cast<std::uint32_t>(level.wadNames.size()));
    PutU32(out, static_cast<std::uint32_t>(level.entities.size()));
    PutU32(out, static_cast<std::uint32_t>(level.textureNames.size()));
    for (const auto& name : level.wadNames) {
        PutString(out, name);
    }
    for (const auto& name : level.textureNames) {
        PutString(out, name);
    }
    for (const auto& entity : level.entities) {
        PutString(out, entity.className);
        PutU32(out, static_cast<std::uint32_t>(entity.keys.size()));
        for (std::size_t i = 0; i < entity.keys.size(); ++i) {
            PutString(out, entity.keys[i]);
            PutString(out, entity.values[i]);
        }
        PutU32(out, static_cast<std::uint32_t>(entity.polygons.size()));
        for (const auto& polygon : entity.polygons) {
            PutU32(out, polygon.textureIndex);
            for (float v : polygon.plane) {
                PutF32(out, v);
            }
            // The corner count goes ahead of the corners, each of which takes five floats, or 20
            // bytes: 80 for a quad.
            PutU32(out, static_cast<std::uint32_t>(polygon.vertices.size()));
            for (const auto& v : polygon.vertices) {
                for (float f : {v.x, v.y, v.z, v.u, v.v}) {
                    PutF32(out, f);
                }
            }
        }
    }
    return out;
}

} // namespace lightbake_test
