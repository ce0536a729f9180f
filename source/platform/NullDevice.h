// The headless device: keeps buffer bytes and states, draws nothing and records every
// draw call so tests can check what a frame would have shown. Textures are read for their
// size only, unless pixels are asked for; cube maps for their header only. Effect passes are
// not compiled: their uniforms are found by reading the GLSL declarations.
#pragma once

#include "Device.h"
#include "Image.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

struct DrawRecord {
    PrimitiveType type = PrimitiveType::TriangleList;
    std::uint32_t startVertex = 0;
    std::uint32_t primitiveCount = 0;
    std::uint32_t fvf = 0;
    std::size_t stride = 0;
    const Texture* texture = nullptr;   // stage 0 at the time of the draw
    std::vector<std::uint8_t> vertices; // copy of the vertices the draw used
    // Indexed draws: indices from startIndex on, as bound; `vertices` then holds the stream's
    // vertices from startVertex (the base vertex) through the largest index used.
    bool indexed = false;
    std::uint32_t startIndex = 0;
    std::vector<std::uint32_t> indices;
    // The effect pass that drew (empty names for the built-in shader), and the values its
    // uniforms held: what was set before the pass began or committed inside it.
    std::string technique;
    std::string pass;
    std::map<std::string, std::vector<std::uint8_t>> effectValues;
    std::map<std::string, const Texture*> effectTextures;
    // A texture of this device bound to the draw (stage 0 or the effect's samplers) had already
    // been released: a fault of the caller, which a real device would draw garbage with or crash on.
    bool usedReleasedTexture = false;
};

// The textures a null device made that are still alive, and those it made that are gone.
struct TextureLedger {
    std::set<const Texture*> live;
    std::set<const Texture*> released;
};

class NullTexture : public Texture {
  public:
    NullTexture(int w, int h, Image pixels, std::shared_ptr<TextureLedger> ledger = {})
        : Texture(w, h), pixels(std::move(pixels)), ledger(std::move(ledger)) {
        if (!this->pixels.Empty()) {
            SetVisibleRect(VisibleBounds(this->pixels));
        }
        if (this->ledger) {
            this->ledger->released.erase(this);
            this->ledger->live.insert(this);
        }
    }
    ~NullTexture() override {
        if (ledger) {
            ledger->live.erase(this);
            ledger->released.insert(this);
        }
    }
    const Image& Pixels() const { return pixels; }
    // A texture of half floats: R, G, B per texel, rows from the top; empty for other textures.
    std::vector<std::uint16_t> halfTexels;

  private:
    Image pixels;
    std::shared_ptr<TextureLedger> ledger; // outlives the device when a texture does
};

class NullDevice : public Device {
  public:
    explicit NullDevice(const BackBufferDesc& desc);

    Result Clear(std::uint32_t flags, Color color, float z, std::uint32_t stencil) override;
    Result Present() override;
    // Every frame is drawn as its calls are made.
    std::uint64_t FramesDrawn() const override { return static_cast<std::uint64_t>(presents); }
    std::unique_ptr<Texture> CreateTextureFromFile(const std::string& path,
                                                   Result* result = nullptr) override;
    std::unique_ptr<Texture> CreateTexture(const Image& image) override;
    // Kept with its values (HalfTexels) for tests to read.
    std::unique_ptr<Texture> CreateHalfFloatTexture(int width, int height,
                                                    const std::vector<std::uint16_t>& rgb) override;
    std::unique_ptr<CubeTexture> CreateCubeTextureFromFile(const std::string& path,
                                                           Result* result = nullptr) override;
    Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                         std::uint32_t primitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, std::uint32_t baseVertex, std::uint32_t startIndex,
                                std::uint32_t primitiveCount) override;
    // A picture of the last clear colour: the null device rasterises nothing.
    Result ReadBackBuffer(Image& out) override;

    void SetLoadPixels(bool on) { loadPixels = on; }
    const std::vector<DrawRecord>& Draws() const { return draws; }
    void ForgetDraws() { draws.clear(); }
    // Off: draws are checked as ever but leave no record (a long headless run's memory stays flat).
    void SetKeepDraws(bool on) { keepDraws = on; }
    int ClearCount() const { return clears; }
    int PresentCount() const { return presents; }
    Color LastClearColor() const { return lastClear; }
    // How many textures this device made are alive now.
    std::size_t LiveTextureCount() const { return ledger->live.size(); }

  protected:
    std::unique_ptr<EffectPass> CompileEffectPass(const EffectPassSource& source,
                                                  std::string& errors) override;

  private:
    void Record(DrawRecord rec);

    std::vector<DrawRecord> draws;
    std::shared_ptr<TextureLedger> ledger = std::make_shared<TextureLedger>();
    bool loadPixels = false;
    bool keepDraws = true;
    int clears = 0;
    int presents = 0;
    Color lastClear = 0;
};

} // namespace platform
