// The headless device: keeps buffer bytes and states, draws nothing and records every
// draw call so tests can check what a frame would have shown. Textures are read for their
// size only, unless pixels are asked for.
#pragma once

#include "Device.h"
#include "Image.h"

#include <vector>

namespace platform {

struct DrawRecord {
    PrimitiveType type;
    std::uint32_t startVertex;
    std::uint32_t primitiveCount;
    std::uint32_t fvf;
    std::size_t stride;
    const Texture* texture;             // stage 0 at the time of the draw
    std::vector<std::uint8_t> vertices; // copy of the vertices the draw used
};

class NullTexture : public Texture {
  public:
    NullTexture(int w, int h, Image pixels) : Texture(w, h), pixels(std::move(pixels)) {}
    const Image& Pixels() const { return pixels; }

  private:
    Image pixels;
};

class NullDevice : public Device {
  public:
    explicit NullDevice(const BackBufferDesc& desc);

    Result Clear(std::uint32_t flags, Color color, float z, std::uint32_t stencil) override;
    Result Present() override;
    std::unique_ptr<Texture> CreateTextureFromFile(const std::string& path,
                                                   Result* result = nullptr) override;
    std::unique_ptr<Texture> CreateTexture(const Image& image) override;
    Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                         std::uint32_t primitiveCount) override;
    // A picture of the last clear colour: the null device rasterises nothing.
    Result ReadBackBuffer(Image& out) override;

    void SetLoadPixels(bool on) { loadPixels = on; }
    const std::vector<DrawRecord>& Draws() const { return draws; }
    void ForgetDraws() { draws.clear(); }
    int ClearCount() const { return clears; }
    int PresentCount() const { return presents; }
    Color LastClearColor() const { return lastClear; }

  private:
    std::vector<DrawRecord> draws;
    bool loadPixels = false;
    int clears = 0;
    int presents = 0;
    Color lastClear = 0;
};

} // namespace platform
