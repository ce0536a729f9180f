#include "Baker.h"

#include "AtlasPacker.h"
#include "FaceGrid.h"
#include "RayScene.h"

#include "levelfile/HalfFloat.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>

namespace lightbake {

namespace {

// Sample points sit this far (world units, one map unit) in front of their face, so their rays
// do not start inside it.
constexpr float SurfaceOffset = 1.0f / 128.0f;
constexpr int DirtRays = 32;
constexpr int BounceRays = 32;
// Cone of the dirt rays around the normal (degrees): grazing rays would find every floor dirty.
constexpr float DirtConeDegrees = 88.0f;
// A lamp panel's lights stand this far in front of it (world units), one every this many.
constexpr float PanelLightOffset = 2.0f / 128.0f;
constexpr float PanelLightSpacing = 1.0f;
// Each of a lamp panel's lights stands for at most this much of its area (world units squared)
// and shines with the panel brightness times the area it stands for: a large panel reaches as
// far as a small one and lights more, a small fixture is dimmer. (Splitting one brightness among
// the points would shorten the reach of every point under a linear falloff.)
constexpr float PanelPointArea = 1.0f;
// Lamp panels glow at least this bright (LightUnit), tinted by their texture.
constexpr float PanelGlow = 230.0f;

struct FaceLight {
    FaceGrid grid;
    std::vector<Vec3> direct;        // per luxel, LightUnit
    std::vector<float> occlusion;    // per luxel, 0 (open) to 1 (fully dirty)
    std::vector<Vec3> bounced;       // per luxel
    std::vector<std::uint8_t> valid; // per luxel: some sample point was in the open
    std::vector<Vec3> centres;       // per luxel: the sample point of dirt and bounce rays
    bool lamp = false;
    Vec3 albedo{0.5f, 0.5f, 0.5f};
    Vec3 lampColor{1, 1, 1};
};

// A fixed, well spread pseudo-random number per luxel and ray set, so a bake is repeatable.
float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// Directions about +z in rings and spokes; `cosineWeighted` spreads them as the light a surface
// gathers falls (more near the normal), otherwise evenly in angle up to `cone` degrees.
std::vector<Vec3> RayPattern(int count, bool cosineWeighted, float cone) {
    const int rings = 4;
    const int spokes = count / rings;
    std::vector<Vec3> directions;
    for (int r = 0; r < rings; ++r) {
        const float f = (static_cast<float>(r) + 0.5f) / rings;
        const float sinTheta =
            cosineWeighted ? std::sqrt(f) : std::sin(f * cone * std::numbers::pi_v<float> / 180.0f);
        const float cosTheta = std::sqrt(std::max(0.0f, 1 - sinTheta * sinTheta));
        for (int k = 0; k < spokes; ++k) {
            // Each ring's spokes are turned half a step from the last, so they interleave.
            const float phi = 2 * std::numbers::pi_v<float> *
                              (static_cast<float>(k) + 0.5f * static_cast<float>(r % 2)) /
                              static_cast<float>(spokes);
            directions.push_back({sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta});
        }
    }
    return directions;
}

// Runs work(face) for every face on `threads` threads, reporting progress from this thread.
void ForEachFace(std::size_t faces, unsigned threads, const char* stage,
                 const std::function<void(const char*, std::size_t, std::size_t)>& progress,
                 const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0}, done{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;
    auto worker = [&] {
        while (true) {
            const std::size_t face = next++;
            if (face >= faces) {
                break;
            }
            try {
                work(face);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
                next = faces;
            }
            if (++done == faces) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) {
        pool.emplace_back(worker);
    }
    {
        std::unique_lock lock(mutex);
        while (!failure && done < faces) {
            if (progress) {
                progress(stage, done, faces);
            }
            finished.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    for (auto& thread : pool) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (progress) {
        progress(stage, faces, faces);
    }
}

// Averages each luxel with its valid neighbours in a 3 x 3 square: dirt and bounce are gathered
// with few rays each, and their noise is finer than a luxel's worth of light.
template <typename T> void Smooth(std::vector<T>& values, const FaceLight& face) {
    const std::uint32_t w = face.grid.width, h = face.grid.height;
    std::vector<T> out(values.size());
    for (std::uint32_t j = 0; j < h; ++j) {
        for (std::uint32_t i = 0; i < w; ++i) {
            T sum{};
            float count = 0;
            for (int dj = -1; dj <= 1; ++dj) {
                for (int di = -1; di <= 1; ++di) {
                    const int x = static_cast<int>(i) + di, y = static_cast<int>(j) + dj;
                    if (x < 0 || y < 0 || x >= static_cast<int>(w) || y >= static_cast<int>(h) ||
                        !face.valid[y * w + x]) {
                        continue;
                    }
                    sum = sum + values[y * w + x];
                    count += 1;
                }
            }
            out[j * w + i] = count > 0 ? sum * (1.0f / count) : values[j * w + i];
        }
    }
    values = std::move(out);
}

// Luxels whose points all lie inside a brush or behind a wall take the mean of their lit
// neighbours, ring by ring outwards, so no dark seam runs along walls and corners.
void FillFromNeighbours(std::vector<Vec3>& light, std::vector<std::uint8_t> valid, std::uint32_t w,
                        std::uint32_t h) {
    bool any = std::any_of(valid.begin(), valid.end(), [](std::uint8_t v) { return v != 0; });
    if (!any) {
        return;
    }
    while (true) {
        std::vector<std::uint32_t> filled;
        std::vector<Vec3> values;
        for (std::uint32_t j = 0; j < h; ++j) {
            for (std::uint32_t i = 0; i < w; ++i) {
                if (valid[j * w + i]) {
                    continue;
                }
                Vec3 sum;
                float count = 0;
                for (int dj = -1; dj <= 1; ++dj) {
                    for (int di = -1; di <= 1; ++di) {
                        const int x = static_cast<int>(i) + di, y = static_cast<int>(j) + dj;
                        if (x >= 0 && y >= 0 && x < static_cast<int>(w) && y < static_cast<int>(h) &&
                            valid[y * w + x]) {
                            sum += light[y * w + x];
                            count += 1;
                        }
                    }
                }
                if (count > 0) {
                    filled.push_back(j * w + i);
                    values.push_back(sum * (1.0f / count));
                }
            }
        }
        if (filled.empty()) {
            return;
        }
        for (std::size_t k = 0; k < filled.size(); ++k) {
            light[filled[k]] = values[k];
            valid[filled[k]] = 1;
        }
    }
}

class Bakery {
  public:
    Bakery(const levelfile::CmfLevel& level, const LightSetup& setup, const ColorTable& colors,
           const BakeOptions& options)
        : polygons(level.WorldPolygons()), level(level), options(options), scene(polygons),
          dirtPattern(RayPattern(DirtRays, false, DirtConeDegrees)),
          bouncePattern(RayPattern(BounceRays, true, 90)) {
        world = setup.world;
        if (options.lightmapScale) {
            world.lightmapScale = *options.lightmapScale;
        }
        world.dirt = world.dirt || options.dirt;
        world.bounce = world.bounce || options.bounce;
        const float luxel = world.lightmapScale / level.unitScale;
        faces.resize(polygons.size());
        lights = setup.lights;
        for (std::size_t f = 0; f < polygons.size(); ++f) {
            FaceLight& face = faces[f];
            face.grid = LayOutFace(polygons[f], luxel);
            const std::string& texture = level.textureNames[polygons[f].textureIndex];
            const auto found = colors.find(LowerCase(texture));
            if (found != colors.end()) {
                face.albedo = found->second;
            }
            if (IsLampTexture(texture)) {
                face.lamp = true;
                const float brightest = std::max({face.albedo.x, face.albedo.y, face.albedo.z, 1e-3f});
                face.lampColor = face.albedo * (1.0f / brightest);
                AddPanelLights(face, polygons[f]);
            }
        }
    }

    const std::vector<PointLight>& Lights() const { return lights; }

    BakeResult Run(const levelfile::Digest& digest) {
        const unsigned threads =
            options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
        ForEachFace(faces.size(), threads, "lighting", options.progress,
                    [&](std::size_t f) { LightFace(f); });
        if (world.bounce) {
            ForEachFace(faces.size(), threads, "bouncing", options.progress,
                        [&](std::size_t f) { BounceFace(f); });
        }
        return Assemble(digest);
    }

  private:
    void AddPanelLights(const FaceLight& face, const levelfile::CmfPolygon& polygon) {
        // The panel's area from its corners, and sample points on a grid across it.
        Vec3 cross;
        const auto& v = polygon.vertices;
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            cross += Cross(Vec3{v[i].x - v[0].x, v[i].y - v[0].y, v[i].z - v[0].z},
                           Vec3{v[i + 1].x - v[0].x, v[i + 1].y - v[0].y, v[i + 1].z - v[0].z});
        }
        const float area = Length(cross) * 0.5f;
        std::vector<Vec3> points;
        const FaceGrid& g = face.grid;
        const float step = PanelLightSpacing / g.luxel;
        float sLow = *std::min_element(g.cornerS.begin(), g.cornerS.end());
        float sHigh = *std::max_element(g.cornerS.begin(), g.cornerS.end());
        float tLow = *std::min_element(g.cornerT.begin(), g.cornerT.end());
        float tHigh = *std::max_element(g.cornerT.begin(), g.cornerT.end());
        const int ns = std::max(1, static_cast<int>(std::ceil((sHigh - sLow) / step)));
        const int nt = std::max(1, static_cast<int>(std::ceil((tHigh - tLow) / step)));
        for (int a = 0; a < ns; ++a) {
            for (int b = 0; b < nt; ++b) {
                float s = sLow + (sHigh - sLow) * (static_cast<float>(a) + 0.5f) / static_cast<float>(ns);
                float t = tLow + (tHigh - tLow) * (static_cast<float>(b) + 0.5f) / static_cast<float>(nt);
                const float s0 = s, t0 = t;
                g.ClampToPolygon(s, t);
                if (s == s0 && t == t0) {
                    points.push_back(g.PointAt(s, t));
                }
            }
        }
        if (points.empty()) {
            points.push_back(g.PointAt(g.centreS, g.centreT));
        }
        const float share = std::min(PanelPointArea, area / static_cast<float>(points.size()));
        for (const Vec3& p : points) {
            PointLight light;
            light.position = p + g.normal * PanelLightOffset;
            light.color = face.lampColor;
            light.brightness = world.surfaceLight * share / PanelPointArea;
            light.hemisphere = true;
            light.panelNormal = g.normal;
            lights.push_back(light);
        }
    }

    void LightFace(std::size_t f) {
        FaceLight& face = faces[f];
        const FaceGrid& g = face.grid;
        const std::size_t luxels = static_cast<std::size_t>(g.width) * g.height;
        const int n = options.supersample;
        const std::size_t perLuxel = static_cast<std::size_t>(n) * n;

        // Every sample point, pulled onto the polygon and lifted off it.
        std::vector<Vec3> points(luxels * perLuxel);
        face.centres.resize(luxels);
        for (std::uint32_t j = 0; j < g.height; ++j) {
            for (std::uint32_t i = 0; i < g.width; ++i) {
                const std::size_t luxel = static_cast<std::size_t>(j) * g.width + i;
                for (int b = 0; b < n; ++b) {
                    for (int a = 0; a < n; ++a) {
                        float s =
                            static_cast<float>(i) + (static_cast<float>(a) + 0.5f) / static_cast<float>(n);
                        float t =
                            static_cast<float>(j) + (static_cast<float>(b) + 0.5f) / static_cast<float>(n);
                        g.ClampToPolygon(s, t);
                        points[luxel * perLuxel + b * n + a] = g.PointAt(s, t) + g.normal * SurfaceOffset;
                    }
                }
                float s = static_cast<float>(i) + 0.5f, t = static_cast<float>(j) + 0.5f;
                g.ClampToPolygon(s, t);
                face.centres[luxel] = g.PointAt(s, t) + g.normal * SurfaceOffset;
            }
        }
        // A point that cannot be seen from the polygon's centre is inside a brush or behind a wall.
        const Vec3 centre = g.PointAt(g.centreS, g.centreT) + g.normal * SurfaceOffset;
        std::vector<Ray> rays(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            rays[k] = RayBetween(centre, points[k]);
        }
        std::vector<std::uint8_t> blocked(points.size());
        Occluded(rays, blocked);
        face.valid.assign(luxels, 0);
        for (std::size_t k = 0; k < points.size(); ++k) {
            if (!blocked[k]) {
                face.valid[k / perLuxel] = 1;
            }
        }

        // Direct light: each light's share at every open point, through a shadow ray.
        std::vector<Vec3> sum(points.size());
        std::vector<Vec3> arriving;
        std::vector<std::size_t> which;
        for (const PointLight& light : lights) {
            if (!MayReach(light, f)) {
                continue;
            }
            rays.clear();
            arriving.clear();
            which.clear();
            for (std::size_t k = 0; k < points.size(); ++k) {
                if (blocked[k]) {
                    continue;
                }
                const Vec3 value = light.Arriving(points[k], g.normal);
                if (value.x == 0 && value.y == 0 && value.z == 0) {
                    continue;
                }
                rays.push_back(RayBetween(points[k], light.position));
                arriving.push_back(value);
                which.push_back(k);
            }
            std::vector<std::uint8_t> shadowed(rays.size());
            Occluded(rays, shadowed);
            for (std::size_t r = 0; r < rays.size(); ++r) {
                if (!shadowed[r]) {
                    sum[which[r]] += arriving[r];
                }
            }
        }
        face.direct.assign(luxels, Vec3{});
        for (std::size_t luxel = 0; luxel < luxels; ++luxel) {
            Vec3 total;
            float open = 0;
            for (std::size_t k = 0; k < perLuxel; ++k) {
                if (!blocked[luxel * perLuxel + k]) {
                    total += sum[luxel * perLuxel + k];
                    open += 1;
                }
            }
            face.direct[luxel] = open > 0 ? total * (1.0f / open) : Vec3{};
        }
        if (world.dirt) {
            Dirt(f);
        }
    }

    // Dirt: how much of the space above each luxel is closed in nearby.
    void Dirt(std::size_t f) {
        FaceLight& face = faces[f];
        const std::size_t luxels = face.centres.size();
        const float depth = world.dirtDepth / level.unitScale;
        std::vector<Ray> rays;
        rays.reserve(luxels * dirtPattern.size());
        for (std::size_t luxel = 0; luxel < luxels; ++luxel) {
            AddPattern(rays, face, luxel, dirtPattern, depth, static_cast<std::uint32_t>(f));
        }
        std::vector<Hit> hits(rays.size());
        Intersect(rays, hits);
        face.occlusion.assign(luxels, 0);
        for (std::size_t luxel = 0; luxel < luxels; ++luxel) {
            float gathered = 0;
            for (std::size_t r = 0; r < dirtPattern.size(); ++r) {
                const Hit& hit = hits[luxel * dirtPattern.size() + r];
                if (hit.polygon >= 0) {
                    gathered += 1 - hit.distance / depth;
                }
            }
            const float dirt =
                std::pow(gathered / static_cast<float>(dirtPattern.size()), world.dirtGain) * world.dirtScale;
            face.occlusion[luxel] = std::clamp(dirt, 0.0f, 1.0f);
        }
        Smooth(face.occlusion, face);
    }

    // One bounce: the light each luxel gathers from the surfaces it sees, each reflecting its
    // direct light in its texture's colour.
    void BounceFace(std::size_t f) {
        FaceLight& face = faces[f];
        const std::size_t luxels = face.centres.size();
        std::vector<Ray> rays;
        rays.reserve(luxels * bouncePattern.size());
        for (std::size_t luxel = 0; luxel < luxels; ++luxel) {
            AddPattern(rays, face, luxel, bouncePattern, 1e4f, static_cast<std::uint32_t>(f) + 0x51ed270bu);
        }
        std::vector<Hit> hits(rays.size());
        Intersect(rays, hits);
        face.bounced.assign(luxels, Vec3{});
        for (std::size_t luxel = 0; luxel < luxels; ++luxel) {
            Vec3 gathered;
            for (std::size_t r = 0; r < bouncePattern.size(); ++r) {
                const std::size_t k = luxel * bouncePattern.size() + r;
                const Hit& hit = hits[k];
                if (hit.polygon < 0 || !hit.front) {
                    continue;
                }
                const Vec3 at = rays[k].origin + rays[k].direction * hit.distance;
                const FaceLight& other = faces[hit.polygon];
                gathered += DirectNear(other, at) * other.albedo;
            }
            face.bounced[luxel] = gathered * (world.bounceScale / static_cast<float>(bouncePattern.size()));
        }
        Smooth(face.bounced, face);
    }

    // The direct light of the face's luxel nearest to a point on it.
    static Vec3 DirectNear(const FaceLight& face, const Vec3& point) {
        const FaceGrid& g = face.grid;
        const float s = Dot(point, g.sDirection) / g.luxel - g.sMin;
        const float t = Dot(point, g.tDirection) / g.luxel - g.tMin;
        const auto i = static_cast<std::uint32_t>(std::clamp(s, 0.0f, static_cast<float>(g.width - 1)));
        const auto j = static_cast<std::uint32_t>(std::clamp(t, 0.0f, static_cast<float>(g.height - 1)));
        return face.direct[static_cast<std::size_t>(j) * g.width + i];
    }

    void AddPattern(std::vector<Ray>& rays, const FaceLight& face, std::size_t luxel,
                    const std::vector<Vec3>& pattern, float length, std::uint32_t seed) const {
        const FaceGrid& g = face.grid;
        // Each luxel turns the pattern about the normal by its own angle: what would be bands
        // of a fixed pattern becomes fine noise, which the smoothing takes out.
        const float turn = 2 * std::numbers::pi_v<float> * Hash01(seed, static_cast<std::uint32_t>(luxel), 7);
        const float c = std::cos(turn), s = std::sin(turn);
        const Vec3 u = g.sDirection * c + g.tDirection * s;
        const Vec3 v = g.tDirection * c - g.sDirection * s;
        for (const Vec3& d : pattern) {
            rays.push_back({face.centres[luxel], Normalize(u * d.x + v * d.y + g.normal * d.z), length});
        }
    }

    // Every ray of the bake goes through these two, which show each batch to whoever asked to see it.
    void Occluded(std::span<const Ray> rays, std::span<std::uint8_t> blocked) const {
        if (options.traced) {
            options.traced(true, rays);
        }
        scene.Occluded(rays, blocked);
    }

    void Intersect(std::span<const Ray> rays, std::span<Hit> hits) const {
        if (options.traced) {
            options.traced(false, rays);
        }
        scene.Intersect(rays, hits);
    }

    static Ray RayBetween(const Vec3& from, const Vec3& to) {
        const Vec3 delta = to - from;
        const float distance = Length(delta);
        if (distance <= SurfaceOffset) {
            return {from, {0, 1, 0}, 0};
        }
        return {from, delta * (1.0f / distance), distance - SurfaceOffset};
    }

    // Whether the light can reach any point of the face: in front of its plane and within reach.
    bool MayReach(const PointLight& light, std::size_t f) const {
        const auto& plane = polygons[f].plane;
        const float height = plane[0] * light.position.x + plane[1] * light.position.y +
                             plane[2] * light.position.z + plane[3];
        return height > 0 && height < light.Reach();
    }

    BakeResult Assemble(const levelfile::Digest& digest) {
        std::vector<std::uint32_t> widths, heights;
        for (const FaceLight& face : faces) {
            widths.push_back(face.grid.width);
            heights.push_back(face.grid.height);
        }
        const AtlasPlacement placement = PackAtlas(widths, heights, levelfile::LitMaxAtlasSide);
        BakeResult result;
        levelfile::LitFile& lit = result.lit;
        lit.cmfDigest = digest;
        lit.atlasWidth = placement.width;
        lit.atlasHeight = placement.height;
        lit.luxelSize = world.lightmapScale / level.unitScale;
        lit.atlas.assign(static_cast<std::size_t>(lit.atlasWidth) * lit.atlasHeight * 3, 0);
        const Vec3 minimum = world.minlightColor * world.minlight;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            FaceLight& face = faces[f];
            const FaceGrid& g = face.grid;
            const std::size_t luxels = face.direct.size();
            std::vector<Vec3> light(luxels);
            for (std::size_t k = 0; k < luxels; ++k) {
                Vec3 value = face.direct[k];
                if (!face.bounced.empty()) {
                    value += face.bounced[k];
                }
                value = Max(value, minimum);
                if (!face.occlusion.empty()) {
                    value = value * (1 - face.occlusion[k]);
                }
                if (face.lamp) {
                    value = Max(value, face.lampColor * PanelGlow);
                }
                light[k] = value;
            }
            FillFromNeighbours(light, face.valid, g.width, g.height);
            lit.faces.push_back(g.Record(placement.x[f], placement.y[f]));
            for (std::uint32_t j = 0; j < g.height; ++j) {
                for (std::uint32_t i = 0; i < g.width; ++i) {
                    const Vec3& v = light[static_cast<std::size_t>(j) * g.width + i];
                    const std::size_t at =
                        (static_cast<std::size_t>(placement.y[f] + j) * lit.atlasWidth + placement.x[f] + i) *
                        3;
                    lit.atlas[at + 0] = levelfile::FloatToHalf(std::max(0.0f, v.x / LightUnit));
                    lit.atlas[at + 1] = levelfile::FloatToHalf(std::max(0.0f, v.y / LightUnit));
                    lit.atlas[at + 2] = levelfile::FloatToHalf(std::max(0.0f, v.z / LightUnit));
                }
            }
            result.stats.luxels += luxels;
        }
        result.stats.lights = lights.size();
        result.stats.rays = scene.RaysTraced();
        return result;
    }

    const std::vector<levelfile::CmfPolygon>& polygons;
    const levelfile::CmfLevel& level;
    const BakeOptions& options;
    WorldLight world;
    RayScene scene;
    std::vector<Vec3> dirtPattern, bouncePattern;
    std::vector<PointLight> lights;
    std::vector<FaceLight> faces;
};

} // namespace

bool IsLampTexture(const std::string& name) {
    return LowerCase(name).rfind("light", 0) == 0;
}

bool HasLight(const levelfile::CmfLevel& level, const LightSetup& setup) {
    if (!setup.lights.empty() || setup.world.minlight > 0) {
        return true;
    }
    if (level.entities.empty()) {
        return false;
    }
    for (const auto& polygon : level.WorldPolygons()) {
        if (IsLampTexture(level.textureNames[polygon.textureIndex])) {
            return true;
        }
    }
    return false;
}

BakeResult Bake(const levelfile::CmfLevel& level, const levelfile::Digest& digest, const LightSetup& setup,
                const ColorTable& colors, const BakeOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    Bakery bakery(level, setup, colors, options);
    BakeResult result = bakery.Run(digest);
    result.stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace lightbake
