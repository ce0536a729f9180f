/*
 * Draws a framed, see-through panel in screen coordinates, over a dimmed screen if asked. Around
 * works out a box that fits a dialog's controls; Draw accepts that box or one of the caller's own.
 * Draw gathers its vertices in a local array, copies them into the one buffer that Create made,
 * and draws them in up to three parts. It then restores the render states, texture and vertex
 * format it changed, so that it can be called in the middle of a frame.
 */
#include "ScreenPanel.h"

#include "platform/ScreenVertex.h"

#include <algorithm>
#include <cstring>

namespace render {

// Unites the bounds of all controls, then widens them to a box centred across the screen. A dialog
// without controls gives a default box.
PanelBox ScreenPanel::Around(const platform::Dialog& dialog, const platform::BackBufferDesc& screen) {
    const auto& controls = dialog.Controls();
    if (controls.empty()) {
        return {};
    }
    platform::Rect bounds = controls.front()->Bounds();
    for (const auto& control : controls) {
        const platform::Rect r = control->Bounds();
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    // On a screen 800 wide, controls from 300 to 560 reach 100 to the left of the middle and 160
    // to the right; the larger, 160, plus the margin is used on both sides.
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // The dialogs are laid out about the screen's middle, and so is the panel, also where a
    // control stands out on one side (the number beside a slider).
    const float half =
        std::max(w / 2 - static_cast<float>(bounds.left), static_cast<float>(bounds.right) - w / 2) +
        DialogMarginX;
    // A dialog laid out for a larger screen than this one keeps its panel's edge in sight.
    const float inset = ScreenInset + EdgeWidth;
    // The inset includes EdgeWidth because Draw puts the edge outside the box it is given.
    return {std::max(w / 2 - half, inset), std::max(static_cast<float>(bounds.top) - DialogMarginY, inset),
            std::min(w / 2 + half, w - inset),
            std::min(static_cast<float>(bounds.bottom) + DialogMarginY, h - inset)};
}

// MaxVertices also sizes the array in Draw and must cover the fullest case: 4 for the dimming, 10
// for the ring and 4 for the fill, 18 in all.
platform::Result ScreenPanel::Create(platform::Device& device) {
    buffer = device.CreateVertexBuffer(MaxVertices * sizeof(platform::ScreenVertex), 0,
                                       platform::ScreenVertexFvf, platform::Pool::Managed);
    return buffer ? platform::Result::Ok : platform::Result::Fail;
}

void ScreenPanel::Destroy() {
    buffer.reset();
}

void ScreenPanel::Draw(platform::Device& device, const PanelBox& box, bool dimBehind) {
    if (!buffer) {
        return;
    }
    platform::ScreenVertex v[MaxVertices];
    std::uint32_t count = 0;
    // Appends one vertex already in screen pixels, with depth 0 and w 1. The order of the calls is
    // the order in the buffer, which the parts below refer to.
    auto corner = [&](float x, float y, platform::Color c) { v[count++] = {x, y, 0, 1, c, 0, 0}; };
    auto rectangle = [&](const PanelBox& b, platform::Color c) {
        corner(b.left, b.top, c);
        corner(b.right, b.top, c);
        corner(b.right, b.bottom, c);
        corner(b.left, b.bottom, c);
    };
    // A run of the shared buffer that is drawn with one call.
    struct Part {
        platform::PrimitiveType type;
        std::uint32_t first, triangles;
    };
    Part parts[3];
    int partCount = 0;
    // Comes first so that the panel is blended over the darkened screen and is not dimmed itself.
    if (dimBehind) {
        const platform::BackBufferDesc& screen = device.BackBuffer();
        rectangle({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, Dimming);
        parts[partCount++] = {platform::PrimitiveType::TriangleFan, 0, 2};
    }
    // The edge is a ring round the panel rather than a quad under it, so that what is behind
    // shows through the panel and not the edge's colour.
    const std::uint32_t ring = count;
    const PanelBox outer{box.left - EdgeWidth, box.top - EdgeWidth, box.right + EdgeWidth,
                         box.bottom + EdgeWidth};
    // Walks top left, top right, bottom right, bottom left and back to top left, adding an outer
    // and an inner corner each time. The fifth step closes the ring: 10 vertices make a strip of 8
    // triangles.
    for (int k = 0; k <= 4; ++k) {
        const bool right = k % 4 == 1 || k % 4 == 2, bottom = k % 4 >= 2;
        corner(right ? outer.right : outer.left, bottom ? outer.bottom : outer.top, Edge);
        corner(right ? box.right : box.left, bottom ? box.bottom : box.top, Edge);
    }
    parts[partCount++] = {platform::PrimitiveType::TriangleStrip, ring, 8};
    const std::uint32_t fill = count;
    rectangle(box, Fill);
    parts[partCount++] = {platform::PrimitiveType::TriangleFan, fill, 2};

    void* data = nullptr;
    // Locked before any device state is touched, so giving up here leaves nothing to restore.
    if (platform::Failed(buffer->Lock(0, 0, &data, platform::LockFlag::Discard))) {
        return;
    }
    std::memcpy(data, v, count * sizeof(platform::ScreenVertex));
    buffer->Unlock();

    using platform::RenderState;
    // Every render state set below must be listed here, or its new value would leak into later
    // draws.
    const RenderState saved[] = {RenderState::AlphaBlendEnable, RenderState::SrcBlend, RenderState::DestBlend,
                                 RenderState::ZEnable, RenderState::CullMode};
    std::uint32_t before[std::size(saved)];
    for (std::size_t i = 0; i < std::size(saved); ++i) {
        before[i] = device.GetRenderState(saved[i]);
    }
    // The texture and vertex format are kept apart from the list because they are not render
    // states. The stream source is not put back, so a later draw has to set its own, as
    // DrawPolygons does.
    platform::Texture* texture = device.GetTexture(0);
    const std::uint32_t fvf = device.GetFvf();
    // The particles leave an adding blend on, under which a dark panel would not show at all.
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
    // Without the depth test the scene's depths cannot hide the panel.
    device.SetRenderState(RenderState::ZEnable, 0);
    device.SetRenderState(RenderState::CullMode, platform::Cull::None);
    device.SetTexture(0, nullptr);
    device.SetStreamSource(buffer.get(), 0, sizeof(platform::ScreenVertex));
    device.SetFvf(platform::ScreenVertexFvf);
    // Drawn in the order they were added, dimming, edge, fill, since with blending on the order
    // shows.
    for (int i = 0; i < partCount; ++i) {
        device.DrawPrimitive(parts[i].type, parts[i].first, parts[i].triangles);
    }
    for (std::size_t i = 0; i < std::size(saved); ++i) {
        device.SetRenderState(saved[i], before[i]);
    }
    device.SetTexture(0, texture);
    device.SetFvf(fvf);
}

} // namespace render
