/*
 * Turns RGBA images into palettised lumps and lays them out as one archive in memory. Adding a
 * texture checks it, shrinks it three times, builds a palette from the full-size image and stores
 * the finished lump. The archive is assembled from those stored lumps on request, with offsets
 * computed from their sizes, and saving writes that same byte sequence to disk.
 */
#include "WadWriter.h"

#include "MedianCutPalette.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::uint8_t miptexType = 0x43;
constexpr int mipLevels = 4;
constexpr std::size_t lumpHeaderSize = 40; // name, width, height, four offsets

// Appends the value with its lowest byte first, whatever the host's byte order: 0x12345678 becomes
// 78 56 34 12.
void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutName(std::vector<std::uint8_t>& bytes, const std::string& name) {
    // Starts zeroed, so shorter names are padded with zeros. MiptexLump admits at most 15
    // characters, which leaves at least one zero at the end.
    std::array<std::uint8_t, 16> field{};
    std::memcpy(field.data(), name.data(), std::min(name.size(), field.size()));
    bytes.insert(bytes.end(), field.begin(), field.end());
}

// Halves an image by averaging each 2 x 2 block; transparent pixels do not bleed their colour
// into the visible ones.
RgbaImage Halve(const RgbaImage& image) {
    RgbaImage half{image.width / 2, image.height / 2, {}};
    half.pixels.resize(static_cast<std::size_t>(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned opaque = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* p =
                        &image.pixels[(static_cast<std::size_t>(2 * y + dy) * image.width + 2 * x + dx) * 4];
                    sum[3] += p[3];
                    if (p[3] >= 128) {
                        ++opaque;
                        sum[0] += p[0];
                        sum[1] += p[1];
                        sum[2] += p[2];
                    }
                }
            }
            std::uint8_t* q = &half.pixels[(static_cast<std::size_t>(y) * half.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // The colour is averaged over the opaque pixels only, rounded to nearest. A block
                // without any becomes black, which also avoids dividing by zero.
                q[c] = static_cast<std::uint8_t>(opaque ? (sum[c] + opaque / 2) / opaque : 0);
            }
            // Alpha is averaged over all four pixels. Two at 255 and two at 0 give (510 + 2) / 4 =
            // 128, which still counts as visible; one at 255 gives 64, which does not.
            q[3] = static_cast<std::uint8_t>((sum[3] + 2) / 4);
        }
    }
    return half;
}

} // namespace

// Checks the input before building anything; the name test must come first because name.front()
// needs a non-empty string.
std::vector<std::uint8_t> WadWriter::MiptexLump(const std::string& name, const RgbaImage& image) {
    if (name.empty() || name.size() > maxNameLength) {
        throw std::invalid_argument("texture name must have 1 to 15 characters: " + name);
    }
    if (image.width <= 0 || image.height <= 0 || image.width % 16 != 0 || image.height % 16 != 0) {
        throw std::invalid_argument("texture " + name +
                                    ": width and height must be positive multiples of 16");
    }
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw std::invalid_argument("texture " + name + ": pixel buffer does not match its size");
    }
    const bool transparent = name.front() == '{';

    std::vector<RgbaImage> mips{image};
    for (int level = 1; level < mipLevels; ++level) {
        // Each level is made from the one before it. A side of 16 goes to 8, 4 and 2, so every
        // halving divides evenly.
        mips.push_back(Halve(mips.back()));
    }
    std::vector<Rgb> colours;
    colours.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // Hidden pixels of a transparent texture are left out, so their colours take up no palette
        // entries. If all are hidden, the palette is a single black entry.
        if (!transparent || image.pixels[i + 3] >= 128) {
            colours.push_back({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
        }
    }
    // A transparent texture gives up one colour so that index 255 is never handed out by Nearest
    // and can mark hidden pixels.
    MedianCutPalette palette(colours, transparent ? 255 : 256);

    std::vector<std::uint8_t> lump;
    PutName(lump, name);
    PutU32(lump, static_cast<std::uint32_t>(image.width));
    PutU32(lump, static_cast<std::uint32_t>(image.height));
    // Offsets count from the start of the lump, one byte per pixel. A 16 x 16 texture has mips of
    // 256, 64, 16 and 4 bytes at offsets 40, 296, 360 and 376.
    std::uint32_t offset = lumpHeaderSize;
    for (const RgbaImage& mip : mips) {
        PutU32(lump, offset);
        offset += static_cast<std::uint32_t>(mip.width * mip.height);
    }
    for (const RgbaImage& mip : mips) {
        for (std::size_t i = 0; i < mip.pixels.size(); i += 4) {
            const std::uint8_t* p = &mip.pixels[i];
            if (transparent && p[3] < 128) {
                lump.push_back(255);
            } else {
                lump.push_back(palette.Nearest({p[0], p[1], p[2]}));
            }
        }
    }
    // The palette always has 256 entries on disk; unused ones stay black, and a transparent
    // texture's last entry is the blue that editors and engines key out.
    lump.push_back(0);
    lump.push_back(1); // 256 as a little-endian 16-bit count
    std::vector<Rgb> entries = palette.Colours();
    entries.resize(256);
    if (transparent) {
        entries[255] = {0, 0, 255};
    }
    for (const Rgb& c : entries) {
        lump.push_back(c.r);
        lump.push_back(c.g);
        lump.push_back(c.b);
    }
    // Pads to a multiple of 4, which keeps the next lump and the directory aligned, as the archive
    // header is 12 bytes. A 16 x 16 texture grows from 1150 to 1152 bytes.
    while (lump.size() % 4 != 0) {
        lump.push_back(0);
    }
    return lump;
}

void WadWriter::AddTexture(const std::string& name, const RgbaImage& image) {
    // The lump is built before the list grows, so a rejected texture leaves the earlier ones as
    // they were.
    lumps.push_back({name, MiptexLump(name, image)});
}

std::vector<std::uint8_t> WadWriter::Bytes() const {
    std::vector<std::uint8_t> bytes = {'W', 'A', 'D', '3'};
    // The header takes 12 bytes: the magic, the lump count and the directory offset. The directory
    // offset has to be known before any lump is written, so the sizes are summed first. Two lumps
    // of 1152 bytes start at 12 and 1164, with the directory at 2316.
    std::size_t directoryOffset = 12;
    for (const Lump& lump : lumps) {
        directoryOffset += lump.data.size();
    }
    PutU32(bytes, static_cast<std::uint32_t>(lumps.size()));
    PutU32(bytes, static_cast<std::uint32_t>(directoryOffset));
    std::vector<std::uint32_t> offsets;
    for (const Lump& lump : lumps) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), lump.data.begin(), lump.data.end());
    }
    // Each directory entry takes 32 bytes and follows the order of the lumps, so offsets[i]
    // belongs to lumps[i].
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(lumps[i].data.size());
        PutU32(bytes, offsets[i]);
        PutU32(bytes, size); // size on disk
        PutU32(bytes, size); // size in memory: lumps are never compressed
        bytes.push_back(miptexType);
        bytes.push_back(0); // no compression
        bytes.push_back(0);
        bytes.push_back(0);
        PutName(bytes, lumps[i].name);
    }
    return bytes;
}

bool WadWriter::Save(const std::filesystem::path& path, std::string& error) const {
    std::vector<std::uint8_t> bytes = Bytes();
    // Binary mode keeps bytes that look like line ends unchanged. A file already at this path is
    // emptied on opening.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
