// The light a level asks for: its light entities as point and spot lights, and the worldspawn's
// settings (minimum light, dirt, bounce, luxel size). Keys and their meanings follow the light
// compilers designers know; distances in keys are map units as the editor shows them.
#pragma once

#include "Vec3.h"

#include "levelfile/CmfFile.h"

#include <string>
#include <vector>

namespace lightbake {

// How a light's brightness falls with distance: the `delay` key's numbers.
enum class Falloff { Linear = 0, Inverse = 1, InverseSquare = 2, None = 3, InverseSquareSoft = 5 };

// Our maps are about four times the size of other games' maps in map units (the player stands
// 205 tall), so distances are divided by this before the falloff: a light with default keys
// lights a room of ours as it would a room of theirs.
constexpr float FalloffDistanceScale = 4.0f;
// Light values are counted as other compilers count them (a `light` of 255 at no distance is
// full overbright); the atlas stores value / LightUnit.
constexpr float LightUnit = 255.0f;

struct PointLight {
    Vec3 position;          // world units
    Vec3 color{1, 1, 1};    // 0 to 1 a channel
    float brightness = 300; // the `light` key
    float wait = 1;         // fade distance scale: above 1 fades sooner
    Falloff falloff = Falloff::Linear;
    float angleScale = 0.5f; // how much the angle of incidence dims a surface
    bool spot = false;
    Vec3 spotDirection;      // unit, world axes
    float cosOuter = -1;     // cosine of half the cone
    float cosInner = -1;     // cosine of half the soft inner cone; equal to cosOuter for a hard edge
    bool hemisphere = false; // a lamp panel's light: only in front of the panel
    Vec3 panelNormal;

    // The light's value (in LightUnit) arriving at `point` on a surface facing `normal`, before
    // shadows; 0 when out of reach, behind the surface or outside the cone.
    Vec3 Arriving(const Vec3& point, const Vec3& normal) const;
    // World units beyond which Arriving is below the cut-off; +infinity for lights that never fade.
    float Reach() const;
};

struct WorldLight {
    float minlight = 0; // LightUnit
    Vec3 minlightColor{1, 1, 1};
    bool dirt = false;
    float dirtDepth = 512; // map units
    float dirtScale = 1;
    float dirtGain = 1;
    bool bounce = false;
    float bounceScale = 1;
    float lightmapScale = 32; // map units per luxel
    float surfaceLight = 300; // brightness of a lamp panel (face textured light*)
};

struct LightSetup {
    std::vector<PointLight> lights;
    WorldLight world;
    // Keys that could not be used, each naming the entity, the key and why; the bake goes on
    // with the default.
    std::vector<std::string> warnings;
};

// Reads the light entities (class `light`) and the worldspawn's keys from the level. Spotlights'
// `target` names an entity's `targetname` (an `info_null` usually).
LightSetup ReadLights(const levelfile::CmfLevel& level);

// A map position ("x y z" in map units, the map's axes) in world units and axes.
Vec3 MapToWorld(const Vec3& map, float unitScale);

} // namespace lightbake
