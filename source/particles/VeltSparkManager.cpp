/*
 * Builds the cloud's texture and quad from this kind's fixed constants.
 */
#include "VeltSparkManager.h"

namespace particles {

platform::Result VeltSparkManager::CreateDeviceObjects(platform::Device& device) {
    return CreateTextureAndQuad(device, TextureFile, Colour, HalfSize);
}

} // namespace particles
