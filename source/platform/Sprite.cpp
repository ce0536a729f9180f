#include "Sprite.h"

#include "backend/QuadBatch.h"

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
    Rect src = source ? *source : Rect{0, 0, texture->Width(), texture->Height()};
    float x = (position ? position->x : 0) - (center ? center->x : 0);
    float y = (position ? position->y : 0) - (center ? center->y : 0);
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    batch->Add(x, y, x + src.Width(), y + src.Height(), src.left / w, src.top / h, src.right / w,
               src.bottom / h, color);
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
