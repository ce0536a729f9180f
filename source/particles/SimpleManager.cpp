/*
 * Builds the puffs' texture and quad from this kind's fixed constants.
 */
#include "SimpleManager.h"

namespace particles {

platform::Result SimpleManager::CreateDeviceObjects(platform::Device& device) {
    return CreateTextureAndQuad(device, TextureFile, Colour, HalfSize);
}

} // namespace particles
