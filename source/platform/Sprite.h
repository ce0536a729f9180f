// Textured screen images with a colour, drawn between Begin and End (alpha blended).
#pragma once

#include "Color.h"
#include "Device.h"
#include "Math.h"
#include "Rect.h"

#include <memory>

namespace platform {

class QuadBatch;

class Sprite {
  public:
    explicit Sprite(Device& device);
    ~Sprite();

    void Begin();
    // The image's `source` part (null: all of it) with `center` (null: its top-left corner)
    // placed at `position` in back-buffer pixels; the colour modulates the image. Only the
    // texture's visible rectangle is filled, which leaves the picture as it would be.
    void Draw(Texture* texture, const Rect* source, const Vec3* center, const Vec3* position, Color color);
    // Later draws are this many times the image's size, the centre staying at the position (1
    // draws the image's own pixels).
    void SetScale(float s) { scale = s; }
    // Off, every sprite fills its whole source rectangle, transparent texels and all: the same
    // picture for more work, kept to compare the two.
    static inline bool fillVisibleOnly = true;
    void End();
    void OnLostDevice();
    void OnResetDevice() {}

  private:
    Device* device;
    std::unique_ptr<QuadBatch> batch;
    Texture* batchTexture = nullptr;
    bool begun = false;
    float scale = 1;
};

} // namespace platform
