/*
 * Turns a level's entity keys into a LightSetup and works out how much light a PointLight sends to
 * a point on a surface. ReadLights makes a KeyReader for the first entity and for each light; the
 * reader parses text with Numbers, puts a default in place of an unusable value and records a
 * warning in the setup. Positions and directions change from map axes to world axes while they are
 * read. Arriving and Reach therefore take world units and convert distances to scaled map units
 * for the falloff; the two hold the same falloff formulas and must change together.
 */
#include "Lights.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>

namespace lightbake {

namespace {

// Below this (in LightUnit) a light adds nothing a player could see; lights that fade forever
// are cut off there.
constexpr float Cutoff = 1.0f;
// Inverse falloffs measure distance in steps of this many (scaled) map units, and clamp at one
// step so a surface touching the light does not get infinite light.
constexpr float InverseStep = 128.0f;

// Gives the values only when the text holds exactly `count` finite numbers and nothing else. The
// loop stops at the first failed read: at the end of the text eof is set, but a stray word leaves
// it unset, so "1 2 x" is refused even for a count of 2.
std::optional<std::vector<float>> Numbers(const std::string& text, std::size_t count) {
    std::istringstream in(text);
    // Keeps the decimal sign a point whatever the global locale is.
    in.imbue(std::locale::classic());
    std::vector<float> values;
    float value = 0;
    while (in >> value) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
        values.push_back(value);
    }
    if (!in.eof() || values.size() != count) {
        return std::nullopt;
    }
    return values;
}

// Reads typed values from one entity and adds a warning for each one it refuses. It holds
// references, so the entity and the setup must outlive it.
class KeyReader {
  public:
    KeyReader(const levelfile::CmfEntity& entity, std::size_t index, LightSetup& setup)
        : entity(entity), index(index), setup(setup) {}

    bool Has(const char* key) const { return entity.Find(key) != nullptr; }

    float Number(const char* key, float fallback, float lowest = -std::numeric_limits<float>::max()) {
        const std::string* text = entity.Find(key);
        if (!text) {
            return fallback;
        }
        const auto values = Numbers(*text, 1);
        // A missing key is silent; text that is no number or lies below `lowest` is reported and
        // replaced by the fallback, not clamped to the limit.
        if (!values || (*values)[0] < lowest) {
            Warn(key, *text,
                 "a number" + (lowest > -1e30f ? " of at least " + Format(lowest) : std::string()));
            return fallback;
        }
        return (*values)[0];
    }

    std::optional<Vec3> Triple(const char* key) {
        const std::string* text = entity.Find(key);
        if (!text) {
            return std::nullopt;
        }
        const auto values = Numbers(*text, 3);
        if (!values) {
            Warn(key, *text, "three numbers");
            return std::nullopt;
        }
        return Vec3{(*values)[0], (*values)[1], (*values)[2]};
    }

    // "r g b" in 0-255, or 0-1 when no channel is above 1.
    Vec3 Color(const char* key) {
        auto color = Triple(key);
        if (!color) {
            return {1, 1, 1};
        }
        if (color->x < 0 || color->y < 0 || color->z < 0) {
            Warn(key, *entity.Find(key), "three numbers of 0 or more");
            return {1, 1, 1};
        }
        // One channel above 1 rescales all three: "255 128 0" becomes about (1, 0.5, 0), while "1
        // 0.5 0" stays as it is. Nothing caps the result, so 510 gives 2.
        if (color->x > 1 || color->y > 1 || color->z > 1) {
            *color = *color * (1.0f / 255.0f);
        }
        return *color;
    }

    void Warn(const char* key, const std::string& value, const std::string& wanted) {
        setup.warnings.push_back("entity " + std::to_string(index) + " (" + entity.className + "): \"" + key +
                                 "\" \"" + value + "\" is not " + wanted + "; the default is used");
    }

  private:
    static std::string Format(float value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    const levelfile::CmfEntity& entity;
    std::size_t index;
    LightSetup& setup;
};

// yaw about the map's up axis from +x towards +y, pitch up from the horizon (degrees), as a
// world direction.
Vec3 MangleDirection(const Vec3& mangle) {
    const float yaw = mangle.x * std::numbers::pi_v<float> / 180.0f;
    const float pitch = mangle.y * std::numbers::pi_v<float> / 180.0f;
    const Vec3 map{std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
    // Up is z on the map and y in the world, so the last two parts change places: a pitch of -90
    // is (0, 0, -1) on the map and (0, -1, 0) here.
    return Normalize(Vec3{map.x, map.z, map.y});
}

// Cones are given by their full width, hence the half: 40 degrees gives cos 20, about 0.94. A
// wider cone has a smaller cosine.
float HalfAngleCosine(float degrees) {
    return std::cos(std::clamp(degrees, 0.0f, 180.0f) * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

} // namespace

// Swaps y and z as MangleDirection does, then scales: (128, 256, 64) at 128 units to a world unit
// becomes (1, 0.5, 2).
Vec3 MapToWorld(const Vec3& map, float unitScale) {
    return Vec3{map.x, map.z, map.y} * (1.0f / unitScale);
}

float PointLight::Reach() const {
    const float value = std::fabs(brightness);
    // A distance in world units as the falloff counts it: map units (128 a world unit) divided
    // by the scale and multiplied by wait.
    const float perWorld = levelfile::CmfUnitScale / FalloffDistanceScale * std::max(wait, 1e-4f);
    // Each case solves the matching formula in Arriving for distance: Linear for the value 0, the
    // fading others for Cutoff. With wait 1, perWorld is 128 / 4 = 32, so a linear light of 300
    // reaches 300 / 32 = 9.375 world units.
    switch (falloff) {
    case Falloff::Linear:
        return value / perWorld;
    case Falloff::Inverse:
        return value * InverseStep / Cutoff / perWorld;
    case Falloff::InverseSquare:
        return std::sqrt(value / Cutoff) * InverseStep / perWorld;
    case Falloff::InverseSquareSoft:
        // A light weaker than Cutoff would give a negative distance, so it is held at 0.
        return std::max(0.0f, std::sqrt(value / Cutoff) - 1) * InverseStep / perWorld;
    case Falloff::None:
        break;
    }
    return std::numeric_limits<float>::infinity();
}

Vec3 PointLight::Arriving(const Vec3& point, const Vec3& normal) const {
    const Vec3 toLight = position - point;
    const float distance = Length(toLight);
    if (distance <= 0) {
        return {};
    }
    const Vec3 direction = toLight * (1.0f / distance);
    const float cosine = Dot(direction, normal);
    if (cosine <= 0) {
        return {};
    }
    // `direction` runs from the surface to the lamp, so a point in front of the panel gives a
    // negative product.
    if (hemisphere && Dot(direction, panelNormal) >= 0) {
        return {}; // behind the lamp panel
    }
    float spotFactor = 1;
    if (spot) {
        // Negated to follow the ray from the lamp outwards; `along` is then the cosine of its
        // angle to the spot's axis, and grows towards the axis.
        const float along = -Dot(direction, spotDirection);
        if (along <= cosOuter) {
            return {};
        }
        // The fade is linear in the cosine, not in the angle. With cones of 40 and 20 degrees the
        // cosines are about 0.940 and 0.985, so 0.962 gives about half. A hard edge has equal
        // cosines and skips the division by zero.
        if (cosInner > cosOuter && along < cosInner) {
            spotFactor = (along - cosOuter) / (cosInner - cosOuter);
        }
    }
    const float scaled = distance * levelfile::CmfUnitScale / FalloffDistanceScale * wait;
    float value = 0;
    switch (falloff) {
    case Falloff::Linear:
        value = std::fabs(brightness) - scaled;
        break;
    case Falloff::Inverse:
        value = std::fabs(brightness) / std::max(scaled / InverseStep, 1.0f);
        break;
    case Falloff::InverseSquare: {
        const float steps = std::max(scaled / InverseStep, 1.0f);
        value = std::fabs(brightness) / (steps * steps);
        break;
    }
    case Falloff::InverseSquareSoft: {
        const float steps = scaled / InverseStep + 1;
        value = std::fabs(brightness) / (steps * steps);
        break;
    }
    case Falloff::None:
        value = std::fabs(brightness);
        break;
    }
    // A linear light goes below zero past its reach; without this test it would darken surfaces
    // there.
    if (value <= 0) {
        return {};
    }
    // At angleScale 0.5 and a cosine of 0.5 this is 0.5 + 0.25 = 0.75; at angleScale 0 the angle
    // no longer matters.
    const float angle = (1 - angleScale) + angleScale * cosine;
    // The falloff works on the size of the brightness, and the sign comes back here, so a negative
    // light takes away by the same curve.
    const float sign = brightness < 0 ? -1.0f : 1.0f;
    return color * (sign * value * angle * spotFactor);
}

LightSetup ReadLights(const levelfile::CmfLevel& level) {
    LightSetup setup;
    if (level.entities.empty()) {
        return setup;
    }
    {
        // The first entity is read as the worldspawn whatever its class, and the loop below starts
        // at 1. Most fallbacks are the initial values in WorldLight.
        KeyReader world(level.entities.front(), 0, setup);
        WorldLight& w = setup.world;
        w.minlight = world.Number("_minlight", 0, 0);
        w.minlightColor = world.Color("_minlight_color");
        w.dirt = world.Number("_dirt", 0) >= 1;
        w.dirtDepth = world.Number("_dirtdepth", w.dirtDepth, 1);
        w.dirtScale = world.Number("_dirtscale", w.dirtScale, 0);
        w.dirtGain = world.Number("_dirtgain", w.dirtGain, 0.01f);
        w.bounce = world.Number("_bounce", 0) >= 1;
        w.bounceScale = world.Number("_bouncescale", w.bounceScale, 0);
        w.lightmapScale = world.Number("_lightmap_scale", w.lightmapScale, 1);
        w.surfaceLight = world.Number("_surflight", w.surfaceLight, 0);
    }
    for (std::size_t e = 1; e < level.entities.size(); ++e) {
        const levelfile::CmfEntity& entity = level.entities[e];
        if (entity.className != "light") {
            continue;
        }
        KeyReader keys(entity, e, setup);
        const auto origin = keys.Triple("origin");
        if (!origin) {
            setup.warnings.push_back("entity " + std::to_string(e) +
                                     " (light) has no usable origin; it is left out");
            continue;
        }
        PointLight light;
        light.position = MapToWorld(*origin, level.unitScale);
        light.brightness = keys.Number("light", 300);
        light.color = keys.Color("_color");
        light.wait = keys.Number("wait", 1, 0.0001f);
        light.angleScale = std::clamp(keys.Number("_anglescale", 0.5f), 0.0f, 1.0f);
        const float delay = keys.Number("delay", 0);
        // The fraction is dropped, so 2.7 counts as 2. The accepted numbers are the values of
        // Falloff, which the cast relies on.
        switch (static_cast<int>(delay)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 5:
            light.falloff = static_cast<Falloff>(static_cast<int>(delay));
            break;
        default:
            // A missing key reads as 0 and never gets here, so Find has a value to return. The
            // falloff stays Linear.
            keys.Warn("delay", *entity.Find("delay"),
                      "0 (linear), 1 (inverse), 2 (inverse square), 3 (none) or 5 "
                      "(soft inverse square)");
        }
        std::optional<Vec3> aim;
        // A usable mangle wins over target. One that cannot be parsed is warned about, and target
        // is then tried.
        if (const auto mangle = keys.Triple("mangle")) {
            aim = MangleDirection(*mangle);
        } else if (const std::string* target = entity.Find("target")) {
            for (const levelfile::CmfEntity& other : level.entities) {
                const std::string* name = other.Find("targetname");
                const std::string* where = other.Find("origin");
                // The first entity with this name and an origin key decides; the search ends there
                // even if its origin cannot be parsed.
                if (name && *name == *target && where) {
                    if (const auto values = Numbers(*where, 3)) {
                        const Vec3 at =
                            MapToWorld({(*values)[0], (*values)[1], (*values)[2]}, level.unitScale);
                        aim = Normalize(at - light.position);
                    }
                    break;
                }
            }
            if (!aim) {
                setup.warnings.push_back("entity " + std::to_string(e) + " (light): its target \"" + *target +
                                         "\" names no entity with an origin; it shines all round");
            }
        }
        // An aim of zero length gives no axis, so such a light shines all round.
        if (aim && Length(*aim) > 0) {
            light.spot = true;
            light.spotDirection = *aim;
            light.cosOuter = HalfAngleCosine(keys.Number("_cone", 40, 0));
            const float soft = keys.Number("_softangle", 0, 0);
            // An inner cone wider than the outer one is cut back to it, which keeps cosInner at or
            // above cosOuter.
            light.cosInner = soft > 0 ? std::max(HalfAngleCosine(soft), light.cosOuter) : light.cosOuter;
        }
        setup.lights.push_back(light);
    }
    return setup;
}

} // namespace lightbake
