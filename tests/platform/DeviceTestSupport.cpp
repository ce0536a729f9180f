/*
 * Builds what the device tests need: files on disk, cube maps in memory and a running OpenGL
 * device whose pixels can be read back. The text form of the file writer turns its string into
 * bytes and hands them to the binary form, which places them under the one scratch folder of the
 * process. Cube maps are put together field by field through the little-endian writer, and a test
 * can then damage a chosen field before writing the bytes out.
 */
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace testing_support {

namespace {

// Made on first use and removed with everything in it when the test program exits.
class Scratch {
  public:
    Scratch()
        : path(std::filesystem::temp_directory_path() / ("veltrane_platform_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    // The error_code form of remove_all reports a failure instead of throwing it. An exception
    // leaving a destructor would terminate the test program while it exits.
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    const std::filesystem::path path;
};

} // namespace

std::filesystem::path ScratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

namespace {

// Lowest byte first, whatever the byte order of the machine: 0x20534444 comes out as 44 44 53 20,
// the letters "DDS ".
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

} // namespace

std::string WriteScratchFile(const std::string& name, const std::string& content) {
    return WriteScratchFile(name, std::vector<std::uint8_t>(content.begin(), content.end()));
}

// A second write under the same name replaces the first. The stream is a local, so it is flushed
// and closed before the caller gets the path and can open the file.
std::string WriteScratchFile(const std::string& name, const std::vector<std::uint8_t>& content) {
    std::filesystem::path p = ScratchFolder() / name;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    return p.string();
}

// The header takes 128 bytes with its magic, which fixes the offsets for PatchU32: height at 12,
// width at 16, mip count at 28, first texel at 128. The order of the writes is the format, so a
// field added or dropped shifts everything after it.
std::vector<std::uint8_t> MakeDdsCube(const DdsLayout& layout,
                                      const std::function<std::uint32_t(int, int, int, int)>& texel) {
    std::vector<std::uint8_t> out;
    PutU32(out, 0x20534444); // "DDS "
    PutU32(out, 124);
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (layout.levels > 1 ? 0x20000 : 0));
    PutU32(out, static_cast<std::uint32_t>(layout.edge));
    PutU32(out, static_cast<std::uint32_t>(layout.edge));
    PutU32(out, static_cast<std::uint32_t>(layout.edge * 4));
    PutU32(out, 0);
    PutU32(out, layout.levels > 1 ? static_cast<std::uint32_t>(layout.levels) : 0);
    for (int i = 0; i < 11; ++i) {
        PutU32(out, 0);
    }
    PutU32(out, 32);
    PutU32(out, 0x40 | (layout.alpha ? 0x1 : 0));
    PutU32(out, 0);
    PutU32(out, 32);
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, layout.alpha ? 0xFF000000 : 0);
    PutU32(out, 0x1000 | 0x8 | (layout.levels > 1 ? 0x400000 : 0));
    PutU32(out, 0x200 | 0xFC00);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    // A face is written with all its levels before the next face starts. Edge 4 with 3 levels
    // gives 16 + 4 + 1 = 21 texels, 84 bytes a face and 128 + 6 * 84 = 632 bytes in all.
    for (int face = 0; face < 6; ++face) {
        for (int level = 0; level < layout.levels; ++level) {
            // Shifting would reach 0 when more levels are asked for than the edge has halvings, as
            // with edge 4 at level 3; such levels stay one texel wide.
            int e = std::max(1, layout.edge >> level);
            for (int y = 0; y < e; ++y) {
                for (int x = 0; x < e; ++x) {
                    PutU32(out, texel(face, level, x, y));
                }
            }
        }
    }
    return out;
}

// The offset is not checked: all four bytes from it on must already exist in the file.
void PatchU32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

GlDeviceHolder::GlDeviceHolder(int width, int height) : framework(std::make_unique<platform::Framework>()) {
    // The steps are checked with EXPECT because the fatal ASSERT macros return from the function,
    // which a constructor does not allow. The device is borrowed from the framework, so it must
    // not be used after the holder is gone.
    platform::Options o;
    o.headless = false;
    o.width = width;
    o.height = height;
    EXPECT_EQ(framework->Init(o), 0);
    EXPECT_TRUE(framework->CreateAppWindow("Veltrane device test"));
    EXPECT_TRUE(platform::Succeeded(framework->CreateDevice(true, width, height)));
    device = framework->GetDevice();
}

GlDeviceHolder::~GlDeviceHolder() = default;

Rgb PixelAt(platform::Device& device, int x, int y) {
    platform::Image img;
    // Real channels are 0 to 255, so -1 cannot be mistaken for a colour and a failed read shows up
    // in the comparison. Both coordinates must be zero or more.
    if (platform::Failed(device.ReadBackBuffer(img)) || x >= img.width || y >= img.height) {
        return {-1, -1, -1};
    }
    const std::uint8_t* p = img.rgba.data() + (std::size_t(y) * img.width + x) * 4;
    return {p[0], p[1], p[2]};
}

} // namespace testing_support
