/*
 * Gathers coloured, textured screen quads as plain triangle vertices in memory and draws them all
 * with one call. Add only appends to the vertex list; Flush copies the list into a vertex buffer
 * kept between draws, switches the device to blended 2D states, draws, and puts back the states it
 * read beforehand. One texture covers a whole batch, so quads with different textures need a Flush
 * between them. Every path through Flush leaves the list empty.
 */
#include "QuadBatch.h"

#include <cstring>

namespace platform {

void QuadBatch::Add(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    Color color) {
    const ScreenVertex a{x0, y0, 0, 1, color, u0, v0}, b{x1, y0, 0, 1, color, u1, v0},
        c{x1, y1, 0, 1, color, u1, v1}, d{x0, y1, 0, 1, color, u0, v1};
    // Clockwise on screen, the front-face winding.
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
}

void QuadBatch::Flush(Device& device, Texture* texture) {
    if (vertices.empty()) {
        return;
    }
    std::size_t bytes = vertices.size() * sizeof(ScreenVertex);
    // The buffer is tied to the device that made it and has room for at least 256 quads of 6
    // vertices, so small batches reuse it. A batch of 300 quads needs 1800 vertices and gets a new
    // buffer of exactly that size.
    if (!buffer || bufferDevice != &device || buffer->Size() < bytes) {
        std::size_t capacity = std::max<std::size_t>(bytes, 6 * 256 * sizeof(ScreenVertex));
        buffer = device.CreateVertexBuffer(capacity, 0, VertexFvf, Pool::Managed);
        bufferDevice = &device;
        if (!buffer) {
            vertices.clear();
            return;
        }
    }
    void* data = nullptr;
    if (Succeeded(buffer->Lock(0, bytes, &data, LockFlag::Discard))) {
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        std::uint32_t blend = device.GetRenderState(RenderState::AlphaBlendEnable);
        std::uint32_t src = device.GetRenderState(RenderState::SrcBlend);
        std::uint32_t dst = device.GetRenderState(RenderState::DestBlend);
        std::uint32_t z = device.GetRenderState(RenderState::ZEnable);
        std::uint32_t cull = device.GetRenderState(RenderState::CullMode);
        Texture* previous = device.GetTexture(0);
        std::uint32_t fvf = device.GetFvf();
        device.SetRenderState(RenderState::AlphaBlendEnable, 1);
        device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device.SetRenderState(RenderState::ZEnable, 0);
        device.SetRenderState(RenderState::CullMode, Cull::None);
        device.SetTexture(0, texture);
        device.SetStreamSource(buffer.get(), 0, sizeof(ScreenVertex));
        device.SetFvf(VertexFvf);
        // The count is in triangles: two quads are 12 vertices, so 4 triangles.
        device.DrawPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(vertices.size() / 3));
        device.SetRenderState(RenderState::AlphaBlendEnable, blend);
        device.SetRenderState(RenderState::SrcBlend, src);
        device.SetRenderState(RenderState::DestBlend, dst);
        device.SetRenderState(RenderState::ZEnable, z);
        device.SetRenderState(RenderState::CullMode, cull);
        device.SetTexture(0, previous);
        device.SetFvf(fvf);
    }
    vertices.clear();
}

} // namespace platform
