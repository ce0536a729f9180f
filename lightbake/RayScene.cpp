/*
 * Builds one Embree scene from the level's polygons and traces batches of rays through it. The
 * constructor cuts the polygons into triangle fans and keeps two tables, triangle to polygon and
 * polygon to normal, with which Intersect turns Embree's answer back into the level's terms.
 * Occluded and Intersect both copy a run of rays into a stack buffer, trace it and write each
 * result at its ray's own position. Once built, the scene and tables are only read.
 */
#include "RayScene.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lightbake {

struct RayScene::Impl {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
    std::vector<int> polygonOfTriangle;
    std::vector<Vec3> normals; // per polygon, outward
};

namespace {

// Rays go to Embree in runs of this many: large enough for its stream code, small enough to sit
// on the stack of a worker.
constexpr std::size_t Batch = 256;

// Reading the error also clears it in the device, so a check reports what went wrong since the one
// before. `what` completes the sentence "Embree could not ...".
void ThrowIfFailed(RTCDevice device, const char* what) {
    const RTCError error = rtcGetDeviceError(device);
    if (error != RTC_ERROR_NONE) {
        throw std::runtime_error(std::string("Embree could not ") + what + " (error " +
                                 std::to_string(static_cast<int>(error)) + ")");
    }
}

RTCRay ToEmbree(const Ray& ray) {
    RTCRay r{};
    r.org_x = ray.origin.x;
    r.org_y = ray.origin.y;
    r.org_z = ray.origin.z;
    r.dir_x = ray.direction.x;
    r.dir_y = ray.direction.y;
    r.dir_z = ray.direction.z;
    r.tnear = 0;
    r.tfar = ray.tfar;
    r.mask = 0xffffffffu;
    r.flags = 0;
    return r;
}

} // namespace

RayScene::RayScene(const std::vector<levelfile::CmfPolygon>& polygons) : impl(std::make_unique<Impl>()) {
    impl->device = rtcNewDevice(nullptr);
    if (!impl->device) {
        throw std::runtime_error("Embree could not start (rtcNewDevice failed)");
    }
    impl->scene = rtcNewScene(impl->device);
    rtcSetSceneBuildQuality(impl->scene, RTC_BUILD_QUALITY_HIGH);

    std::size_t vertexCount = 0, triangleCount = 0;
    for (const auto& polygon : polygons) {
        vertexCount += polygon.vertices.size();
        // A fan over n corners has n - 2 triangles. The sizes are unsigned, so without the test a
        // single corner would wrap to a huge count.
        triangleCount += polygon.vertices.size() >= 3 ? polygon.vertices.size() - 2 : 0;
    }
    impl->normals.reserve(polygons.size());
    for (const auto& polygon : polygons) {
        impl->normals.push_back({polygon.plane[0], polygon.plane[1], polygon.plane[2]});
    }
    // Even an empty scene must be committed before rays are traced through it; all of them then
    // miss.
    if (triangleCount == 0) {
        rtcCommitScene(impl->scene);
        ThrowIfFailed(impl->device, "build the level's ray scene");
        return;
    }
    RTCGeometry geometry = rtcNewGeometry(impl->device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertexCount));
    auto* triangles = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangleCount));
    // Checked before the loop below writes through the two pointers, which are null when Embree
    // could not allocate the buffers.
    ThrowIfFailed(impl->device, "make the level's geometry");
    impl->polygonOfTriangle.reserve(triangleCount);
    unsigned base = 0;
    std::size_t t = 0;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const auto& polygon = polygons[p];
        for (std::size_t i = 0; i < polygon.vertices.size(); ++i) {
            vertices[3 * (base + i) + 0] = polygon.vertices[i].x;
            vertices[3 * (base + i) + 1] = polygon.vertices[i].y;
            vertices[3 * (base + i) + 2] = polygon.vertices[i].z;
        }
        // With base 10 and five corners the fan is (10, 11, 12), (10, 12, 13), (10, 13, 14). t
        // runs on across polygons, so triangle t and polygonOfTriangle[t] stay in step.
        for (std::size_t i = 1; i + 1 < polygon.vertices.size(); ++i, ++t) {
            triangles[3 * t + 0] = base;
            triangles[3 * t + 1] = base + static_cast<unsigned>(i);
            triangles[3 * t + 2] = base + static_cast<unsigned>(i + 1);
            impl->polygonOfTriangle.push_back(static_cast<int>(p));
        }
        base += static_cast<unsigned>(polygon.vertices.size());
    }
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(impl->scene, geometry);
    // The scene took a reference of its own on attaching, so this one can go.
    rtcReleaseGeometry(geometry);
    rtcCommitScene(impl->scene);
    ThrowIfFailed(impl->device, "build the level's ray scene");
}

RayScene::~RayScene() {
    if (impl->scene) {
        rtcReleaseScene(impl->scene);
    }
    if (impl->device) {
        rtcReleaseDevice(impl->device);
    }
}

// `blocked` must be at least as long as `rays`; nothing checks it. 600 rays go out as runs of 256,
// 256 and 88.
void RayScene::Occluded(std::span<const Ray> rays, std::span<std::uint8_t> blocked) const {
    RTCRay batch[Batch];
    for (std::size_t start = 0; start < rays.size(); start += Batch) {
        const std::size_t count = std::min(Batch, rays.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            batch[i] = ToEmbree(rays[start + i]);
        }
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        context.flags = RTC_INTERSECT_CONTEXT_FLAG_INCOHERENT;
        rtcOccluded1M(impl->scene, &context, batch, static_cast<unsigned>(count), sizeof(RTCRay));
        for (std::size_t i = 0; i < count; ++i) {
            // Embree marks an occluded ray by setting its tfar to minus infinity.
            blocked[start + i] = batch[i].tfar < 0 ? 1 : 0;
        }
    }
    traced += rays.size();
}

void RayScene::Intersect(std::span<const Ray> rays, std::span<Hit> hits) const {
    RTCRayHit batch[Batch];
    for (std::size_t start = 0; start < rays.size(); start += Batch) {
        const std::size_t count = std::min(Batch, rays.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            batch[i].ray = ToEmbree(rays[start + i]);
            // Embree writes the ids only on a hit, so one still invalid after the call means a
            // miss.
            batch[i].hit.geomID = RTC_INVALID_GEOMETRY_ID;
            batch[i].hit.primID = RTC_INVALID_GEOMETRY_ID;
        }
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        context.flags = RTC_INTERSECT_CONTEXT_FLAG_INCOHERENT;
        rtcIntersect1M(impl->scene, &context, batch, static_cast<unsigned>(count), sizeof(RTCRayHit));
        for (std::size_t i = 0; i < count; ++i) {
            Hit& hit = hits[start + i];
            if (batch[i].hit.geomID == RTC_INVALID_GEOMETRY_ID) {
                hit = Hit{};
                continue;
            }
            // Embree shortens tfar to the nearest hit, which for a unit direction is the distance
            // in world units.
            hit.distance = batch[i].ray.tfar;
            hit.polygon = impl->polygonOfTriangle[batch[i].hit.primID];
            // The front is met when the ray runs against the outward normal: normal (0, 1, 0) and
            // direction (0, -1, 0) give -1. Exactly 0, along the surface, counts as the back.
            hit.front = Dot(impl->normals[hit.polygon], rays[start + i].direction) < 0;
        }
    }
    traced += rays.size();
}

} // namespace lightbake
