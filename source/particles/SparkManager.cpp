/*
 * Builds the sparks' texture and quad in the constructor's colour.
 */
#include "SparkManager.h"

namespace particles {

platform::Result SparkManager::CreateDeviceObjects(platform::Device& device) {
    return CreateTextureAndQuad(device, TextureFile, colour, HalfSize);
}

} // namespace particles
