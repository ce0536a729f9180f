// A part of the game that owns device objects (console, menus, the 3-D view, HUD, particle
// systems): the owner forwards every device event to each part in turn and lets it draw
// inside the frame's scene.
#pragma once

#include "Device.h"
#include "Result.h"

namespace platform {

class DevicePart {
  public:
    virtual ~DevicePart() = default;

    // After the device is made: what lives as long as the device. A failure stops the start.
    virtual Result Create(Device& device) = 0;
    // After Create and after every loss: what depends on the back buffer, laid out for it.
    virtual void Reset(Device& device, const BackBufferDesc& desc) = 0;
    // Before every later reset and before Destroy: drops what Reset made.
    virtual void Lost() = 0;
    // Before the device goes: drops everything Create made. Safe after a failed Create.
    virtual void Destroy() = 0;
    // Draws between BeginScene and EndScene of the frame.
    virtual void Render(Device& device, double time, float elapsed) = 0;
};

} // namespace platform
