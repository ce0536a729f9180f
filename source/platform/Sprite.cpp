#include "Sprite.h"

#include "backend/QuadBatch.h"

#include <algorithm>

namespace platform {

Sprite::Sprite(Device& device) : device(&device), batch(std::make_unique<QuadBatch>()) {}

Sprite::~Sprite() = default;

void Sprite::OnLostDevice() {
    batch->Release();
}

void Sprite::Begin() {
    begun = true;
}

void Sprite::Draw(Texture* texture, const Rect* source, const Vec3* center, const Vec3* position,
                  Color color) {
    if (!texture) {
        return;
    }
    if (texture != batchTexture) {
        batch->Flush(*device, batchTexture);
        batchTexture = texture;
    }
    const Rect src = source ? *source : Rect{0, 0, texture->Width(), texture->Height()};
    // A fully transparent texel leaves the frame as it was, so only the image's visible part is
    // filled, with one texel around it that filtering between texels may still reach: large
    // images that are mostly clear (the panel's layers) then cost what they show.
    const Rect visible = fillVisibleOnly ? texture->VisibleRect() : src;
    const Rect drawn{std::max(src.left, visible.left - 1), std::max(src.top, visible.top - 1),
                     std::min(src.right, visible.right + 1), std::min(src.bottom, visible.bottom + 1)};
    if (visible.Width() > 0 && visible.Height() > 0 && drawn.Width() > 0 && drawn.Height() > 0) {
        const float x = (position ? position->x : 0) +
                        scale * (static_cast<float>(drawn.left - src.left) - (center ? center->x : 0));
        const float y = (position ? position->y : 0) +
                        scale * (static_cast<float>(drawn.top - src.top) - (center ? center->y : 0));
        const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
        batch->Add(x, y, x + scale * static_cast<float>(drawn.Width()),
                   y + scale * static_cast<float>(drawn.Height()), drawn.left / w, drawn.top / h,
                   drawn.right / w, drawn.bottom / h, color);
    }
    if (!begun) {
        End();
    }
}

void Sprite::End() {
    batch->Flush(*device, batchTexture);
    batchTexture = nullptr;
    begun = false;
}

} // namespace platform
