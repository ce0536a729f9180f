#include "BurstLights.h"

#include <algorithm>

namespace render {

BurstLightLook LookOf(BurstKind kind) {
    switch (kind) {
    case BurstKind::Blast:
        return {{2.0f, 1.0f, 0.3f}, 5.0f, 0.6f};
    case BurstKind::GreenLaser:
        return {{0.3f, 1.0f, 0.3f}, 2.0f, 0.2f};
    case BurstKind::RedLaser:
        return {{1.0f, 0.25f, 0.15f}, 2.0f, 0.2f};
    }
    return {{0, 0, 0}, 1, 0};
}

void BurstLights::Add(BurstKind kind, const platform::Vec3& at, double now) {
    if (platform::Finite(at)) {
        lights.push_back({kind, at, now});
    }
}

int BurstLights::Gather(double now, std::array<platform::Vec4, Max>& positions,
                        std::array<platform::Vec4, Max>& colours) {
    // A light whose time is over, or that lies in the future (a clock set back), goes.
    std::erase_if(lights, [now](const Light& l) {
        const double age = now - l.start;
        return age < 0 || age >= LookOf(l.kind).duration;
    });
    int count = 0;
    for (auto l = lights.rbegin(); l != lights.rend() && count < Max; ++l, ++count) {
        const BurstLightLook look = LookOf(l->kind);
        // Bright at once, then fading evenly to nothing.
        const float strength = 1.0f - static_cast<float>(now - l->start) / look.duration;
        positions[count] = {l->at.x, l->at.y, l->at.z, look.radius};
        colours[count] = {look.colour.x * strength, look.colour.y * strength, look.colour.z * strength, 0};
    }
    return count;
}

} // namespace render
