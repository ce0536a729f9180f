// The aim reticle: a small half-transparent square that lies where the line of sight first
// meets a wall, an enemy or a bomb, facing out of that surface and spinning about its centre,
// the faster the farther the hit. Its square lives with the device; its image belongs to the
// texture cache.
#pragma once

#include "Camera.h"
#include "ReticlePlacement.h"

#include "platform/DevicePart.h"

#include <memory>

namespace render {

class TextureCache;

class Reticle : public platform::DevicePart {
  public:
    static constexpr const char* TextureFile = "Reticle2.png";

    // Aims along the camera's eye and aim; the image comes from the cache, which owns it.
    Reticle(TextureCache& textures, const Camera& camera);

    platform::Result Create(platform::Device& device) override;
    // Looks the image up again: the cache may have been emptied since.
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override {}
    void Destroy() override;
    // Places the square against the current World's level, enemies and bombs and draws it over
    // the scene; nothing when the line of sight meets nothing. The world transform is left at
    // the square's matrix.
    void Render(platform::Device& device, double time, float elapsed) override;

    // Turns the square by the spin rate of the last hit drawn; once per play frame.
    void Spin(float elapsed);

    float Angle() const { return angle; }
    // Radians a second: half the distance of the last hit, kept while nothing is hit.
    float SpinRate() const { return spinRate; }

  private:
    TextureCache& textures;
    const Camera& camera;
    std::unique_ptr<platform::VertexBuffer> quad;
    platform::Texture* texture = nullptr;
    float angle = 0;
    float spinRate = 0;
};

} // namespace render
