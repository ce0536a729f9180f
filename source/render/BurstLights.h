// The short coloured lights of bursts in a level with baked light: a bomb's blast and a laser's
// hit light the walls around them for the length of their burst, fading out. The play frame adds
// them as the bursts happen; the level's effect takes the newest few alive at each frame and
// lights every pixel by them. Depends on the platform's vectors only.
#pragma once

#include "platform/Math.h"

#include <array>
#include <vector>

namespace render {

enum class BurstKind {
    Blast,      // a bomb going off or an object destroyed: orange, wide, 0.6 seconds
    GreenLaser, // where the player's laser meets the level: green, small, a blink
    RedLaser,   // where an enemy's laser meets it: red
};

struct BurstLightLook {
    platform::Vec3 colour; // at its brightest, on the atlas's scale (0.5 shows a texture as it is)
    float radius;          // world units: the light falls to nothing there
    float duration;        // seconds
};

// The look of each kind of burst light.
BurstLightLook LookOf(BurstKind kind);

class BurstLights {
  public:
    // The most lights a frame draws with.
    static constexpr int Max = 8;

    // A light of the kind starting at `now` (the framework's clock, seconds).
    void Add(BurstKind kind, const platform::Vec3& at, double now);
    void Clear() { lights.clear(); }

    // The lights alive at `now`, the newest first and at most Max of them: positions (x, y, z,
    // radius) and colours (r, g, b, 0), each colour faded by the light's age (in step with it,
    // from full at its start to none at its end). Returns how many.
    // Lights ended by `now` are forgotten.
    int Gather(double now, std::array<platform::Vec4, Max>& positions,
               std::array<platform::Vec4, Max>& colours);

  private:
    struct Light {
        BurstKind kind;
        platform::Vec3 at;
        double start;
    };
    std::vector<Light> lights; // oldest first
};

} // namespace render
