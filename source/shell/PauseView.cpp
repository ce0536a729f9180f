#include "PauseView.h"

#include "Game.h"
#include "Menus.h"

#include "platform/ScreenVertex.h"

#include <cstring>

namespace shell {

platform::Result PauseView::Create(platform::Device& device) {
    quad = device.CreateVertexBuffer(4 * QuadCount * sizeof(platform::ScreenVertex), 0,
                                     platform::ScreenVertexFvf, platform::Pool::Managed);
    return quad ? platform::Result::Ok : platform::Result::Fail;
}

void PauseView::Reset(platform::Device&, const platform::BackBufferDesc& desc) {
    width = desc.width;
    height = desc.height;
}

void PauseView::Destroy() {
    quad.reset();
}

void PauseView::Render(platform::Device& device, double time, float elapsed) {
    if (!game.Paused() || !quad) {
        return;
    }
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // A panel the width of the buttons and a margin, with a thin light edge.
    const float x0 = (w - 250) / 2 - 40, x1 = (w + 250) / 2 + 40;
    const float y0 = h / 2 - 200, y1 = h / 2 + 190;
    struct Rectangle {
        float x0, y0, x1, y1;
        platform::Color colour;
    };
    const Rectangle rectangles[QuadCount] = {
        // The level stays visible behind, dimmed, so the player sees where play will go on.
        {0, 0, w, h, platform::MakeArgb(150, 0, 0, 0)},
        {x0 - 2, y0 - 2, x1 + 2, y1 + 2, platform::MakeArgb(200, 90, 170, 230)},
        {x0, y0, x1, y1, platform::MakeArgb(220, 12, 18, 48)},
    };
    // One buffer filled once a frame: a draw may read its vertices after the call returns.
    platform::ScreenVertex corners[4 * QuadCount];
    for (int i = 0; i < QuadCount; ++i) {
        const Rectangle& r = rectangles[i];
        corners[4 * i + 0] = {r.x0, r.y0, 0, 1, r.colour, 0, 0};
        corners[4 * i + 1] = {r.x1, r.y0, 0, 1, r.colour, 0, 0};
        corners[4 * i + 2] = {r.x1, r.y1, 0, 1, r.colour, 0, 0};
        corners[4 * i + 3] = {r.x0, r.y1, 0, 1, r.colour, 0, 0};
    }
    void* data = nullptr;
    if (platform::Succeeded(quad->Lock(0, 0, &data, platform::LockFlag::Discard))) {
        std::memcpy(data, corners, sizeof corners);
        quad->Unlock();
        // The particles drawn before may have left their adding blend on: this one covers.
        device.SetRenderState(platform::RenderState::AlphaBlendEnable, 1);
        device.SetRenderState(platform::RenderState::SrcBlend, platform::Blend::SrcAlpha);
        device.SetRenderState(platform::RenderState::DestBlend, platform::Blend::InvSrcAlpha);
        device.SetTexture(0, nullptr);
        device.SetStreamSource(quad.get(), 0, sizeof(platform::ScreenVertex));
        device.SetFvf(platform::ScreenVertexFvf);
        for (int i = 0; i < QuadCount; ++i) {
            device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 4 * i, 2);
        }
    }
    menus.Render(device, time, elapsed);
}

} // namespace shell
