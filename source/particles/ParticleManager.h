// Owns the bursts of one look and draws them: every particle of every system is the same
// camera-facing quad, with the manager's texture, colour and size. As a device part its
// texture and quad are made at every device reset and let go at every loss; the systems stay.
#pragma once

#include "ParticleSystem.h"
#include "ParticleView.h"

#include "platform/Color.h"
#include "platform/Device.h"
#include "platform/DevicePart.h"
#include "platform/Effect.h"

#include <cstdint>
#include <list>
#include <memory>

namespace particles {

class ParticleManager : public platform::DevicePart {
  public:
    // The quad's vertex: position, diffuse colour, then two pairs of texture coordinates, the
    // second holding the corner's offset from the particle.
    static constexpr std::uint32_t QuadFvf =
        platform::Fvf::Xyz | platform::Fvf::Diffuse | platform::Fvf::Tex2;
    static constexpr std::size_t QuadStride = 32;

    ParticleManager() = default;
    // Deletes every system still running.
    ~ParticleManager() override;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Takes the system over; it runs until all its particles have ended.
    void AddSystem(std::unique_ptr<ParticleSystem> system);
    // Advances every system in the order they were added and deletes those that answer false.
    // True while a system remains.
    bool Update(double time, float dt);
    // Draws every alive particle as one quad, each between its own begin and end of the
    // effect: the particle's position goes to "g_WorldPos", the camera to "g_mView" and
    // "g_mProjection", the back buffer's height to "g_ViewportHeight", and the factor that keeps
    // a particle near the eye within its size limit on screen to "g_SizeScale" (see
    // ScreenSizeLimit.h). Draws nothing while the device objects are missing.
    void Render(platform::Device& device, platform::Effect& effect, const platform::Matrix& view,
                const platform::Matrix& projection);

    // Loads the texture and fills the quad; the first failure is returned and what was made
    // before it is kept.
    virtual platform::Result CreateDeviceObjects(platform::Device& device) = 0;
    void ReleaseDeviceObjects();
    // Binds the quad with its format and hands the texture to the effect; fails without a quad.
    platform::Result PrepareRender(platform::Device& device, platform::Effect& effect);

    // What the device part's Render draws with; not owned. Without one it draws nothing.
    void SetView(const ParticleView* view) { sceneView = view; }
    // Device part: nothing at creation, the device objects at every reset (a failure leaves
    // the bursts undrawn), released at loss and destruction. Render draws with the view's
    // particle effect through its camera.
    platform::Result Create(platform::Device& device) override;
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override;
    void Destroy() override;
    void Render(platform::Device& device, double time, float elapsed) override;

    const std::list<std::unique_ptr<ParticleSystem>>& Systems() const { return systems; }

    // Off: particles near the eye are drawn at their full size (benchmarks compare the two).
    static inline bool limitScreenSize = true;
    // Null while the device objects are missing.
    platform::Texture* GetTexture() const { return texture.get(); }
    platform::VertexBuffer* Quad() const { return quad.get(); }

  protected:
    // What a kind's CreateDeviceObjects does with its own file, colour and quad half-size.
    platform::Result CreateTextureAndQuad(platform::Device& device, const char* textureFile,
                                          platform::Color colour, float halfSize);

  private:
    const ParticleView* sceneView = nullptr;
    float quadHalfSize = 0; // of the quad's corners about the particle, in view units
    std::list<std::unique_ptr<ParticleSystem>> systems;
    std::unique_ptr<platform::Texture> texture;
    std::unique_ptr<platform::VertexBuffer> quad;
};

} // namespace particles
