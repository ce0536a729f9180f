// The 3-D device: clearing, scenes, transforms, render and texture-stage states, vertex and
// index buffers, 2-D and cube textures and drawing. The OpenGL backend draws; the null backend
// records. Depends on Math, Color, Result. Backends: backend/GlDevice.cpp (real),
// NullDevice.cpp (tests).
// While an effect pass is active (Effect.h), draws use its program instead of the built-in one.
#pragma once

#include "Color.h"
#include "Math.h"
#include "Rect.h"
#include "Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Image;
class Effect;
class EffectPass;
struct EffectPassSource;

struct BackBufferDesc {
    int width = 0;
    int height = 0;
};

enum class TransformType { World, View, Projection };

enum class RenderState {
    FillMode,         // FillMode values
    AlphaBlendEnable, // 0 or 1
    SrcBlend,         // Blend values
    DestBlend,        // Blend values
    Lighting,         // 0 or 1; the backends do no lighting of their own
    ZEnable,          // 0 or 1
    ZWriteEnable,     // 0 or 1
    CullMode,         // Cull values
    Count
};

namespace FillMode {
constexpr std::uint32_t Point = 1, Wireframe = 2, Solid = 3;
}
namespace Blend {
constexpr std::uint32_t Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6,
                        DestAlpha = 7, InvDestAlpha = 8, DestColor = 9, InvDestColor = 10;
}
// Which winding is culled; front faces are clockwise on screen.
namespace Cull {
constexpr std::uint32_t None = 1, Clockwise = 2, CounterClockwise = 3;
}

enum class TextureStageState { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Count };
namespace TextureOp {
constexpr std::uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4;
}
namespace TextureArg {
constexpr std::uint32_t Diffuse = 0, Current = 1, Texture = 2;
}

// Flexible vertex format bits. Components follow each other in the order listed; Tex1 and
// Tex2 are a count (one or two pairs of texture coordinates), not independent bits.
namespace Fvf {
constexpr std::uint32_t Xyz = 0x002, XyzRhw = 0x004, Normal = 0x010, Diffuse = 0x040, Tex1 = 0x100,
                        Tex2 = 0x200;
}
// Pairs of texture coordinates in a format (0 to 8).
std::uint32_t FvfTexCount(std::uint32_t fvf);
// Bytes per vertex of a format.
std::size_t FvfStride(std::uint32_t fvf);

enum class Pool { Default, Managed, SystemMem };

enum class PrimitiveType { PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };
// Vertices needed to draw `count` primitives of a type.
std::uint32_t VerticesFor(PrimitiveType type, std::uint32_t count);

namespace ClearFlag {
constexpr std::uint32_t Target = 1, ZBuffer = 2, Stencil = 4;
}

namespace LockFlag {
constexpr std::uint32_t None = 0, Discard = 0x2000, ReadOnly = 0x10;
}

// Buffers keep their bytes on the CPU, so a lock for reading works on every backend.
class LockableBuffer {
  public:
    explicit LockableBuffer(std::size_t size) : bytes(size, 0) {}
    virtual ~LockableBuffer() = default;
    LockableBuffer(const LockableBuffer&) = delete;
    LockableBuffer& operator=(const LockableBuffer&) = delete;

    std::size_t Size() const { return bytes.size(); }

    // Gives access to `size` bytes from `offset` (size 0: to the end) until Unlock.
    // Fails on a range outside the buffer or a second lock.
    Result Lock(std::size_t offset, std::size_t size, void** data, std::uint32_t flags = LockFlag::None);
    Result Unlock();
    bool IsLocked() const { return locked; }
    const std::uint8_t* Data() const { return bytes.data(); }
    // Rises at every unlock after a write lock; backends upload when it changed.
    std::uint64_t Version() const { return version; }

  private:
    std::vector<std::uint8_t> bytes;
    bool locked = false;
    bool writeLock = false;
    std::uint64_t version = 0;
};

class VertexBuffer : public LockableBuffer {
  public:
    VertexBuffer(std::size_t size, std::uint32_t usage, std::uint32_t fvf, Pool pool);

    std::uint32_t Fvf() const { return fvf; }
    std::uint32_t Usage() const { return usage; }
    Pool GetPool() const { return pool; }

  private:
    std::uint32_t usage;
    std::uint32_t fvf;
    Pool pool;
};

// 32-bit indices; a lock works in bytes, like a vertex buffer's.
class IndexBuffer : public LockableBuffer {
  public:
    explicit IndexBuffer(std::size_t count) : LockableBuffer(count * sizeof(std::uint32_t)) {}

    std::size_t Count() const { return Size() / sizeof(std::uint32_t); }
    std::uint32_t Index(std::size_t i) const;
    // The largest of `count` indices from `first` on (0 when count is 0); the range must lie in
    // the buffer.
    std::uint32_t MaxIndex(std::size_t first, std::size_t count) const;
    // The largest index of the whole buffer, worked out again only after a write: most draws are
    // settled by it without reading their indices.
    std::uint32_t MaxIndex() const;

  private:
    mutable std::uint64_t maxIndexVersion = ~std::uint64_t(0);
    mutable std::uint32_t maxIndex = 0;
};

class Texture {
  public:
    Texture(int width, int height) : width(width), height(height), visible{0, 0, width, height} {}
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    // Every texel outside this rectangle is fully transparent; the whole image when the
    // backend did not read the pixels, empty when every texel is.
    const Rect& VisibleRect() const { return visible; }

  protected:
    void SetVisibleRect(const Rect& r) { visible = r; }

  private:
    int width;
    int height;
    Rect visible;
};

// Six square faces of one edge length, in the order +x, -x, +y, -y, +z, -z. Sampled by a
// direction in the game's own (left-handed) coordinates; effects take it like a 2-D texture.
class CubeTexture : public Texture {
  public:
    CubeTexture(int edge, int levels) : Texture(edge, edge), levels(levels) {}

    int EdgeLength() const { return Width(); }
    // Mip levels in the file (1 when it has none; the OpenGL backend then makes them).
    int Levels() const { return levels; }

  private:
    int levels;
};

// Whether a texture of half floats of that size can be made from `values` R, G, B values.
bool HalfFloatTextureFits(int width, int height, std::size_t values, int maxSide);

class Device {
  public:
    virtual ~Device() = default;

    virtual Result Clear(std::uint32_t flags, Color color, float z, std::uint32_t stencil) = 0;
    // Fails when a scene is already open; nothing should be drawn then.
    virtual Result BeginScene();
    virtual Result EndScene();
    // Shows the back buffer. The framework calls it after the frame-render callback. It hands
    // the frame to the renderer and returns once the frame before it is drawn, as a display's
    // swap does: the game never runs more than one frame ahead of what is shown.
    virtual Result Present() = 0;
    // How many presented frames are known to be drawn completely.
    virtual std::uint64_t FramesDrawn() const = 0;
    // Returns once every draw issued so far has reached the back buffer (a renderer may work
    // behind the calls; timing a frame needs its end).
    virtual void Finish() {}

    void SetTransform(TransformType type, const Matrix& m) { transforms[static_cast<int>(type)] = m; }
    const Matrix& GetTransform(TransformType type) const { return transforms[static_cast<int>(type)]; }
    void SetRenderState(RenderState state, std::uint32_t value) {
        renderStates[static_cast<int>(state)] = value;
    }
    std::uint32_t GetRenderState(RenderState state) const { return renderStates[static_cast<int>(state)]; }
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value);
    std::uint32_t GetTextureStageState(int stage, TextureStageState state) const;

    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::size_t size, std::uint32_t usage,
                                                             std::uint32_t fvf, Pool pool);
    // A texture from pixels in memory (fonts, generated images). Null for an empty image.
    virtual std::unique_ptr<Texture> CreateTexture(const Image& image) = 0;
    // A texture of light values that may pass 1: width x height texels of R, G, B as IEEE half
    // floats, rows from the top (so v = 0 is the first row, as with images). Sampled linearly
    // between texels, clamped at the edges, without mip levels. Null when a side is not 1 to
    // MaxTextureSide() or `rgb` does not hold exactly 3 x width x height values.
    virtual std::unique_ptr<Texture> CreateHalfFloatTexture(int width, int height,
                                                            const std::vector<std::uint16_t>& rgb) = 0;
    // The longest side a texture of this device may have.
    virtual int MaxTextureSide() const { return 16384; }
    // Loads a PNG or BMP file. Returns null (and the reason in *result) when it cannot.
    virtual std::unique_ptr<Texture> CreateTextureFromFile(const std::string& path,
                                                           Result* result = nullptr) = 0;
    // Loads a DDS cube map of 32-bit BGRA texels (A8R8G8B8 or X8R8G8B8), with or without mip
    // levels. Null with NotFound for a missing file, InvalidData for any other kind of DDS.
    virtual std::unique_ptr<CubeTexture> CreateCubeTextureFromFile(const std::string& path,
                                                                   Result* result = nullptr) = 0;
    // Null for a count of 0.
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::size_t count);

    // The device does not own what is bound; the caller keeps it alive while it is bound.
    void SetTexture(int stage, Texture* texture);
    Texture* GetTexture(int stage) const;
    void SetStreamSource(VertexBuffer* buffer, std::size_t offsetBytes, std::size_t stride);
    void SetFvf(std::uint32_t fvf) { currentFvf = fvf; }
    std::uint32_t GetFvf() const { return currentFvf; }
    void SetIndices(IndexBuffer* buffer) { indices = buffer; }
    IndexBuffer* GetIndices() const { return indices; }

    // Draws from the bound stream with the current format and states.
    virtual Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                 std::uint32_t primitiveCount) = 0;
    // Draws with the bound indices from `startIndex` on; vertex i of the stream is index i plus
    // `baseVertex`. Fails when an index used reaches past the stream's vertices.
    virtual Result DrawIndexedPrimitive(PrimitiveType type, std::uint32_t baseVertex,
                                        std::uint32_t startIndex, std::uint32_t primitiveCount) = 0;

    // Copies what the back buffer holds now (after the frame's drawing, before Present).
    virtual Result ReadBackBuffer(Image& out) = 0;
    Result SaveBackBuffer(const std::string& pngPath);

    const BackBufferDesc& BackBuffer() const { return backBuffer; }
    // Called by the framework when the window's drawable size changes.
    virtual void Resize(const BackBufferDesc& desc) { backBuffer = desc; }
    bool InScene() const { return inScene; }

  protected:
    friend class Effect;

    explicit Device(const BackBufferDesc& desc);
    // Checks that a draw has a stream with enough vertices; the backends call it first.
    Result ValidateDraw(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) const;
    // The same for an indexed draw: every index it uses must name a vertex of the stream.
    Result ValidateIndexedDraw(PrimitiveType type, std::uint32_t baseVertex, std::uint32_t startIndex,
                               std::uint32_t primitiveCount) const;

    // Builds one pass of an effect. Null on failure, with the compiler's or linker's log in
    // `errors` (lines as the backend reports them; the effect maps them to its file).
    virtual std::unique_ptr<EffectPass> CompileEffectPass(const EffectPassSource& source,
                                                          std::string& errors) = 0;

    BackBufferDesc backBuffer;
    std::array<Matrix, 3> transforms;
    std::array<std::uint32_t, static_cast<int>(RenderState::Count)> renderStates{};
    static constexpr int StageCount = 4;
    std::array<std::array<std::uint32_t, static_cast<int>(TextureStageState::Count)>, StageCount>
        stageStates{};
    std::array<Texture*, StageCount> textures{};
    VertexBuffer* stream = nullptr;
    std::size_t streamOffset = 0;
    std::size_t streamStride = 0;
    std::uint32_t currentFvf = 0;
    IndexBuffer* indices = nullptr;
    // The pass an effect has begun; it draws instead of the built-in shader. Set and cleared
    // only by Effect, which also owns it.
    EffectPass* effectPass = nullptr;
    bool inScene = false;
};

} // namespace platform
