/*
 * Builds the laser dots' texture and quad in the constructor's colour.
 */
#include "LaserManager.h"

namespace particles {

platform::Result LaserManager::CreateDeviceObjects(platform::Device& device) {
    return CreateTextureAndQuad(device, TextureFile, colour, HalfSize);
}

} // namespace particles
