/*
 * Draws a spinning, half-transparent quad where the camera's aim meets the level, an enemy or a
 * bomb. Create fills the quad once and Reset fetches its texture; after that only the world matrix
 * changes, built in Render from the placement and the angle that Spin advances.
 */
#include "Reticle.h"

#include "TextureCache.h"
#include "objects/World.h"

#include <cstring>

namespace render {

namespace {

struct ReticleVertex {
    float x, y, z;
    platform::Color color;
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates: the layout ReticleFvf describes,
// with no padding.
static_assert(sizeof(ReticleVertex) == 24);

constexpr std::uint32_t ReticleFvf = platform::Fvf::Xyz | platform::Fvf::Diffuse | platform::Fvf::Tex1;
constexpr float TwoPi = 6.2831855f;

} // namespace

Reticle::Reticle(TextureCache& textures, const Camera& camera) : textures(textures), camera(camera) {}

platform::Result Reticle::Create(platform::Device& device) {
    quad = device.CreateVertexBuffer(4 * sizeof(ReticleVertex), 0, ReticleFvf, platform::Pool::Managed);
    if (!quad) {
        return platform::Result::Fail;
    }
    // Half transparent, so the wall under the reticle stays visible through it.
    const platform::Color c = platform::MakeArgb(128, 255, 255, 255);
    const ReticleVertex corners[4] = {{-0.1f, 0.1f, 0, c, 0, 0},
                                      {0.1f, 0.1f, 0, c, 1, 0},
                                      {0.1f, -0.1f, 0, c, 1, 1},
                                      {-0.1f, -0.1f, 0, c, 0, 1}};
    void* data = nullptr;
    if (platform::Failed(quad->Lock(0, 0, &data))) {
        return platform::Result::Fail;
    }
    std::memcpy(data, corners, sizeof corners);
    quad->Unlock();
    return platform::Result::Ok;
}

void Reticle::Reset(platform::Device&, const platform::BackBufferDesc&) {
    texture = textures.LoadTexture(TextureFile);
}

void Reticle::Destroy() {
    quad.reset();
    texture = nullptr;
}

void Reticle::Spin(float elapsed) {
    angle += spinRate * elapsed;
    // A long frame can add more than one turn: 13 radians becomes about 0.43 after two
    // subtractions.
    while (angle > TwoPi) {
        angle -= TwoPi;
    }
}

void Reticle::Render(platform::Device& device, double, float) {
    if (!quad) {
        return;
    }
    objects::World& world = objects::World::Get();
    const ReticlePlacement placement =
        PlaceReticle(world.Geometry(), *world.Objects(objects::KindEnemy), *world.Objects(objects::KindBomb),
                     camera.eye, camera.aim);
    if (!placement.hit) {
        return;
    }
    device.SetTransform(platform::TransformType::World, ReticleMatrix(placement, angle));
    device.SetTexture(0, texture);
    device.SetStreamSource(quad.get(), 0, sizeof(ReticleVertex));
    device.SetFvf(ReticleFvf);
    // Always on top of the scene, even where the wall's own depth is a hair nearer.
    device.SetRenderState(platform::RenderState::ZEnable, 0);
    // The fan makes two triangles from the four corners, which is why they are listed in order
    // around the quad.
    device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 2);
    device.SetRenderState(platform::RenderState::ZEnable, 1);
    device.SetTexture(0, nullptr);
    // Takes effect at the next Spin: a hit 10 units away turns at 5 radians per second. Without a
    // hit the last rate stays.
    spinRate = placement.distance * 0.5f;
}

} // namespace render
