// The OpenGL 3.3 core backend of the device. Private to the platform: the framework creates
// it once a GL context is current. It emulates the fixed-function cases the game uses
// (pre-transformed or transformed vertices, a diffuse colour, one texture modulated by it)
// with one small built-in shader program; effect passes bring their own programs.
#pragma once

#include "platform/Device.h"

#include <epoxy/gl.h>

namespace platform {

class GlDevice : public Device {
  public:
    explicit GlDevice(const BackBufferDesc& desc);
    ~GlDevice() override;

    // False when the shaders do not compile; the device is unusable then.
    bool Init();

    Result Clear(std::uint32_t flags, Color color, float z, std::uint32_t stencil) override;
    // The framework swaps; this hands the frame to the driver and waits until the one before it
    // is drawn, as a display's swap does.
    Result Present() override;
    std::uint64_t FramesDrawn() const override { return framesDrawn; }
    void Finish() override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::size_t size, std::uint32_t usage, std::uint32_t fvf,
                                                     Pool pool) override;
    std::unique_ptr<Texture> CreateTextureFromFile(const std::string& path,
                                                   Result* result = nullptr) override;
    std::unique_ptr<Texture> CreateTexture(const Image& image) override;
    std::unique_ptr<Texture> CreateHalfFloatTexture(int width, int height,
                                                    const std::vector<std::uint16_t>& rgb) override;
    int MaxTextureSide() const override { return maxTextureSide; }
    std::unique_ptr<CubeTexture> CreateCubeTextureFromFile(const std::string& path,
                                                           Result* result = nullptr) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::size_t count) override;
    Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                         std::uint32_t primitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, std::uint32_t baseVertex, std::uint32_t startIndex,
                                std::uint32_t primitiveCount) override;
    Result ReadBackBuffer(Image& out) override;
    void Resize(const BackBufferDesc& desc) override;

  protected:
    std::unique_ptr<EffectPass> CompileEffectPass(const EffectPassSource& source,
                                                  std::string& errors) override;

  private:
    // Render states, then the active effect pass's program or the built-in one.
    void ApplyStates();
    void ApplyFixedFunction();
    void BindStream();

    GLuint program = 0;
    GLuint vao = 0;
    GLint maxTextureSide = 0;
    GLsync lastFrame = nullptr; // signalled when the driver has drawn the last presented frame
    std::uint64_t framesDrawn = 0;
    GLint uPretransformed = -1, uScreen = -1, uWvp = -1, uHasColor = -1, uHasTexture = -1, uTexture = -1,
          uColorOp = -1, uAlphaOp = -1;
};

} // namespace platform
