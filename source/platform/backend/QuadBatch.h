// Private to the platform: screen-space quads (pre-transformed, coloured, textured) collected
// and drawn in one call, with alpha blending on and depth testing off for the draw. Fonts,
// sprites and dialogs draw through it.
#pragma once

#include "platform/Device.h"
#include "platform/ScreenVertex.h"

#include <memory>
#include <vector>

namespace platform {

class QuadBatch {
  public:
    static constexpr std::uint32_t VertexFvf = ScreenVertexFvf;

    void Add(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color);
    bool Empty() const { return vertices.empty(); }
    // Draws what was added with the texture (null: untextured) and empties the batch. The
    // device's render states and stage-0 texture are as before afterwards.
    void Flush(Device& device, Texture* texture);
    // Drops the vertex buffer (device lost or destroyed); it is made again on the next draw.
    void Release() { buffer.reset(); }

  private:
    std::vector<ScreenVertex> vertices;
    std::unique_ptr<VertexBuffer> buffer;
    Device* bufferDevice = nullptr;
};

} // namespace platform
