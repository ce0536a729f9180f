// Helpers of the device tests: files in a scratch folder, DDS cube maps made in memory, and
// one real OpenGL device (SDL's offscreen driver without a display) shared by a test suite.
#pragma once

#include "platform/Device.h"
#include "platform/Framework.h"
#include "platform/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// This process's scratch folder, made on first use and removed when the process exits.
std::filesystem::path ScratchFolder();
// Writes `content` to a file of that name in this process's scratch folder; returns its path.
std::string WriteScratchFile(const std::string& name, const std::string& content);
std::string WriteScratchFile(const std::string& name, const std::vector<std::uint8_t>& content);

struct DdsLayout {
    int edge = 4;
    int levels = 1;    // written with the mip-count flag when above 1
    bool alpha = true; // A8R8G8B8; false writes X8R8G8B8 masks
};
// A cube map whose texel (face, level, x, y) has the ARGB colour `texel` returns.
std::vector<std::uint8_t> MakeDdsCube(const DdsLayout& layout,
                                      const std::function<std::uint32_t(int, int, int, int)>& texel);
// Overwrites the little-endian 32-bit field at a byte offset of the file.
void PatchU32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value);

// A real OpenGL device of a given size, or a failed assertion in the constructing test.
class GlDeviceHolder {
  public:
    GlDeviceHolder(int width, int height);
    ~GlDeviceHolder();
    platform::Device* Get() const { return device; }

  private:
    std::unique_ptr<platform::Framework> framework;
    platform::Device* device = nullptr;
};

// Colour of the back buffer at a pixel, top-left origin.
struct Rgb {
    int r, g, b;
};
Rgb PixelAt(platform::Device& device, int x, int y);

} // namespace testing_support
