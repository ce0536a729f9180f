/*
 * Steps the particle systems and draws their alive particles, one quad at a time, from a single
 * shared vertex buffer. The four corners all sit at the origin and carry their offsets as texture
 * coordinates, so the buffer is filled once and the effect receives each particle's place and
 * scale as parameters. Reset makes the texture and quad and Lost or Destroy drops them, while the
 * systems live on untouched; drawing resumes once the quad exists again.
 */
#include "ParticleManager.h"

#include "ScreenSizeLimit.h"

#include "platform/Framework.h"

#include <cstring>

namespace particles {

namespace {

// Field order and sizes must follow QuadFvf: 12 bytes of position, 4 of colour and two pairs of 8
// make the 32 of QuadStride, which the assert below checks.
struct QuadVertex {
    float x, y, z;
    platform::Color colour;
    float u, v;
    float cx, cy;
};
static_assert(sizeof(QuadVertex) == ParticleManager::QuadStride);

constexpr std::size_t QuadBytes = 4 * ParticleManager::QuadStride;

} // namespace

ParticleManager::~ParticleManager() = default;

// The pointer must not be null, since Update and Render dereference it unchecked.
void ParticleManager::AddSystem(std::unique_ptr<ParticleSystem> system) {
    systems.push_back(std::move(system));
}

bool ParticleManager::Update(double time, float dt) {
    for (auto it = systems.begin(); it != systems.end();) {
        if ((*it)->Update(time, dt)) {
            ++it;
        } else {
            // erase gives the next element, so the iterator is not advanced here.
            it = systems.erase(it);
        }
    }
    return !systems.empty();
}

platform::Result ParticleManager::CreateTextureAndQuad(platform::Device& device, const char* textureFile,
                                                       platform::Color colour, float halfSize) {
    using platform::Result;
    std::string path;
    if (!platform::FindMediaFile(textureFile, path)) {
        return Result::NotFound;
    }
    Result loaded = Result::Ok;
    texture = device.CreateTextureFromFile(path, &loaded);
    if (!texture) {
        // A null texture counts as a failure even when the loader reported none.
        return platform::Failed(loaded) ? loaded : Result::Fail;
    }
    quad = device.CreateVertexBuffer(QuadBytes, 0, QuadFvf, platform::Pool::Default);
    if (!quad) {
        return Result::Fail;
    }
    // Kept for Render, whose size limit must reckon with the same half-size as these corners.
    quadHalfSize = halfSize;
    const float s = halfSize;
    // Corners run top left, top right, bottom right, bottom left, so a fan of two triangles covers
    // the quad.
    const QuadVertex corners[4] = {{0, 0, 0, colour, 0, 0, -s, s},
                                   {0, 0, 0, colour, 1, 0, s, s},
                                   {0, 0, 0, colour, 1, 1, s, -s},
                                   {0, 0, 0, colour, 0, 1, -s, -s}};
    void* data = nullptr;
    if (Result r = quad->Lock(0, QuadBytes, &data); platform::Failed(r)) {
        return r;
    }
    std::memcpy(data, corners, sizeof corners);
    return quad->Unlock();
}

void ParticleManager::ReleaseDeviceObjects() {
    texture.reset();
    quad.reset();
}

platform::Result ParticleManager::PrepareRender(platform::Device& device, platform::Effect& effect) {
    if (!quad) {
        return platform::Result::Fail;
    }
    device.SetFvf(QuadFvf);
    device.SetStreamSource(quad.get(), 0, QuadStride);
    return effect.SetTexture("g_Texture", texture.get());
}

void ParticleManager::Render(platform::Device& device, platform::Effect& effect, const platform::Matrix& view,
                             const platform::Matrix& projection) {
    if (platform::Failed(PrepareRender(device, effect))) {
        return;
    }
    effect.SetMatrix("g_mView", view);
    effect.SetMatrix("g_mProjection", projection);
    effect.SetFloat("g_ViewportHeight", static_cast<float>(device.BackBuffer().height));
    for (const auto& system : systems) {
        for (std::int32_t i = 0; i < system->count; ++i) {
            const Particle& p = system->particles[i];
            if (p.phase != ParticlePhase::Alive) {
                continue;
            }
            effect.SetVector("g_WorldPos", {p.position.x, p.position.y, p.position.z, 1.0f});
            // At depth 0.2, a half-size of 0.1 and a vertical scale of 1 cover half the screen's
            // height, so the quad is drawn at 0.25 / 0.5 = half its size.
            const float depth = platform::TransformCoord(p.position, view).z;
            effect.SetFloat("g_SizeScale", limitScreenSize
                                               ? ScreenSizeScale(depth, quadHalfSize, projection.m[1][1])
                                               : 1.0f);
            // One draw per particle, each inside its own begin and end of the effect.
            unsigned passes = 0;
            if (platform::Failed(effect.Begin(&passes))) {
                continue;
            }
            for (unsigned pass = 0; pass < passes; ++pass) {
                effect.BeginPass(pass);
                device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 2);
                effect.EndPass();
            }
            effect.End();
        }
    }
}

platform::Result ParticleManager::Create(platform::Device&) {
    return platform::Result::Ok;
}

void ParticleManager::Reset(platform::Device& device, const platform::BackBufferDesc&) {
    CreateDeviceObjects(device);
}

void ParticleManager::Lost() {
    ReleaseDeviceObjects();
}

void ParticleManager::Destroy() {
    ReleaseDeviceObjects();
}

void ParticleManager::Render(platform::Device& device, double, float) {
    // An empty std::function throws when called, so it is tested before the call below; the effect
    // it returns may still be null.
    if (!sceneView || !sceneView->effect || !sceneView->view || !sceneView->projection) {
        return;
    }
    if (platform::Effect* effect = sceneView->effect()) {
        Render(device, *effect, *sceneView->view, *sceneView->projection);
    }
}

} // namespace particles
