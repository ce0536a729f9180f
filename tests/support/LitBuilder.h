// Light files made in tests: a luxel grid on every world polygon of a compiled level, in the
// plane of the two world axes nearest to it, with one luxel to spare on every side, each luxel
// lit by a function of its centre; the rectangles stand side by side in one row of the atlas.
#pragma once

#include "levelfile/LitFile.h"

#include "platform/Math.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace testing_support {

using LightField = std::function<platform::Vec3(const platform::Vec3& point)>;

// The light file for the level of these bytes (its digest included), `luxel` world units a luxel.
levelfile::LitFile BakeLight(const std::vector<std::uint8_t>& cmfBytes, float luxel, const LightField& light);

// Everywhere the same light.
LightField EvenLight(float r, float g, float b);

void WriteLitFile(const std::filesystem::path& path, const levelfile::LitFile& lit);

} // namespace testing_support
