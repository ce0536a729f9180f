// The level's world polygons as one ray-tracing scene: every shadow, dirt and bounce ray of the
// bake goes through it in batches. Embree stays inside RayScene.cpp.
#pragma once

#include "Vec3.h"

#include "levelfile/CmfFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lightbake {

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
    float tfar = 0; // world units along direction
};

struct Hit {
    float distance = 0;
    int polygon = -1;   // the world polygon hit, -1 when the ray hit nothing
    bool front = false; // the ray met the polygon's outward side
};

class RayScene {
  public:
    // Builds the scene from the polygons (triangle fans); throws std::runtime_error when Embree
    // cannot start or build it.
    explicit RayScene(const std::vector<levelfile::CmfPolygon>& polygons);
    ~RayScene();
    RayScene(const RayScene&) = delete;
    RayScene& operator=(const RayScene&) = delete;

    // blocked[i] = whether anything lies on ray i between its origin and tfar. Safe to call from
    // several threads at once.
    void Occluded(std::span<const Ray> rays, std::span<std::uint8_t> blocked) const;
    // The nearest hit of each ray up to its tfar.
    void Intersect(std::span<const Ray> rays, std::span<Hit> hits) const;

    std::uint64_t RaysTraced() const { return traced.load(); }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    mutable std::atomic<std::uint64_t> traced{0};
};

} // namespace lightbake
