/*
 * Finds the level's WAD3 archives in the given folders and averages the pixels of each wanted
 * texture into one colour. ReadTextureColors locates and loads an archive, ReadWadColors walks its
 * directory, and AverageColor works through one texture's pixels and palette. Offsets and sizes
 * come from the file, so they are checked against its length before the bytes behind them are
 * read. The helpers throw messages without a file name, and ReadTextureColors puts the path in
 * front.
 */
#include "TextureColors.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lightbake {

namespace {

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t EntrySize = 32;
constexpr std::size_t MiptexHeader = 16 + 4 + 4 + 4 * 4;
constexpr std::uint8_t MiptexType = 0x43;
// Larger than any texture an editor makes; a size beyond it is damage.
constexpr std::uint32_t MaxSide = 8192;

// Puts the number together byte by byte, lowest first, so neither the machine's byte order nor the
// alignment of `at` matters.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    if (at + 4 > bytes.size()) {
        throw std::runtime_error("it ends early");
    }
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A name that fills all 16 bytes has no terminator, hence strnlen. The caller must make sure that
// 16 bytes exist at `at`.
std::string Name16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const char* begin = reinterpret_cast<const char*>(bytes.data() + at);
    return std::string(begin, strnlen(begin, 16));
}

Vec3 AverageColor(const std::vector<std::uint8_t>& bytes, std::size_t lumpStart, std::size_t lumpEnd,
                  const std::string& name) {
    if (lumpStart + MiptexHeader > lumpEnd) {
        throw std::runtime_error("texture " + name + " is shorter than its header");
    }
    const std::uint32_t width = U32(bytes, lumpStart + 16);
    const std::uint32_t height = U32(bytes, lumpStart + 20);
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide) {
        throw std::runtime_error("texture " + name + " has the size " + std::to_string(width) + " x " +
                                 std::to_string(height));
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    const std::uint32_t pixelsAt = U32(bytes, lumpStart + 24);
    const std::uint32_t lastMipAt = U32(bytes, lumpStart + 36);
    const std::uint64_t lastMipSize = static_cast<std::uint64_t>(width / 8) * (height / 8);
    // The palette has no offset of its own: it follows the smallest mip, an eighth of the size
    // each way, and a two-byte count. A 64 x 64 texture packed right after its 40-byte header has
    // its last mip at 5416, 64 bytes long, so its palette starts at 5482.
    const std::uint64_t paletteAt = lumpStart + static_cast<std::uint64_t>(lastMipAt) + lastMipSize + 2;
    // 768 is 256 palette entries of three bytes, so an index of 255 still reads inside the entry.
    // The sums are 64-bit, so large offsets from the file cannot wrap past the check.
    if (lumpStart + static_cast<std::uint64_t>(pixelsAt) + pixels > lumpEnd || paletteAt + 768 > lumpEnd) {
        throw std::runtime_error("texture " + name + "'s pixels or palette lie outside its entry");
    }
    // '{' marks a texture whose last palette entry is see-through: those pixels are not its colour.
    const bool seeThrough = !name.empty() && name.front() == '{';
    double sum[3] = {0, 0, 0};
    std::uint64_t counted = 0;
    const std::uint8_t* image = bytes.data() + lumpStart + pixelsAt;
    const std::uint8_t* palette = bytes.data() + paletteAt;
    for (std::uint64_t i = 0; i < pixels; ++i) {
        const std::uint8_t index = image[i];
        if (seeThrough && index == 255) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            sum[c] += palette[3 * index + c];
        }
        ++counted;
    }
    // Reached only when all pixels are see-through, as zero sizes were refused above. Mid grey
    // stands in, since there is nothing to divide by.
    if (counted == 0) {
        return {0.5f, 0.5f, 0.5f};
    }
    // Averages and maps 0..255 to 0..1 in one step: two pixels with red 255 and 0 sum to 255, and
    // 255 / (255 * 2) is 0.5.
    const double scale = 1.0 / (255.0 * static_cast<double>(counted));
    return {static_cast<float>(sum[0] * scale), static_cast<float>(sum[1] * scale),
            static_cast<float>(sum[2] * scale)};
}

} // namespace

// Changes only A to Z, whatever the locale; other bytes pass through as they are.
std::string LowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

ColorTable ReadWadColors(const std::vector<std::uint8_t>& bytes, const std::set<std::string>& wanted) {
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), "WAD3", 4) != 0) {
        throw std::runtime_error("it is not a WAD3 archive");
    }
    const std::uint32_t count = U32(bytes, 4);
    const std::uint32_t directory = U32(bytes, 8);
    // Dividing the room left avoids multiplying `count`, and the first test keeps the subtraction
    // from wrapping. A 1000-byte file with its directory at 900 has room for 100 / 32 = 3 entries.
    // The unchecked reads of each entry below rely on this.
    if (directory > bytes.size() || count > (bytes.size() - directory) / EntrySize) {
        throw std::runtime_error("its directory of " + std::to_string(count) +
                                 " entries lies outside the file");
    }
    ColorTable colors;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = directory + static_cast<std::size_t>(i) * EntrySize;
        const std::uint32_t start = U32(bytes, entry);
        const std::uint32_t size = U32(bytes, entry + 4);
        const std::uint8_t type = bytes[entry + 12];
        const std::uint8_t compression = bytes[entry + 13];
        const std::string name = Name16(bytes, entry + 16);
        const std::string key = LowerCase(name);
        // Entries nobody wants are skipped before the checks below, so damage in them does not
        // fail the archive. Of two entries with the same name, the first counts.
        if (type != MiptexType || !wanted.contains(key) || colors.contains(key)) {
            continue;
        }
        if (compression != 0) {
            throw std::runtime_error("texture " + name + " is compressed, which WAD3 archives never are");
        }
        if (static_cast<std::uint64_t>(start) + size > bytes.size()) {
            throw std::runtime_error("texture " + name + "'s entry lies outside the file");
        }
        colors[key] = AverageColor(bytes, start, start + static_cast<std::size_t>(size), name);
    }
    return colors;
}

ColorTable ReadTextureColors(const std::vector<std::string>& wadNames,
                             const std::vector<std::filesystem::path>& folders,
                             const std::set<std::string>& wanted, std::vector<std::string>& warnings) {
    ColorTable colors;
    for (const std::string& wadName : wadNames) {
        // Editors write the archives' paths as their system spells them: "C:\half-life\x.wad"
        // from a Windows editor, so both slashes end a folder.
        const std::size_t slash = wadName.find_last_of("\\/");
        const std::filesystem::path fileName =
            slash == std::string::npos ? wadName : wadName.substr(slash + 1);
        if (fileName.empty() || fileName == "." || fileName == "..") {
            continue;
        }
        std::filesystem::path found;
        for (const auto& folder : folders) {
            std::error_code error;
            // Taking the error code makes a missing or unreadable folder count as "not here"
            // instead of throwing.
            if (std::filesystem::is_regular_file(folder / fileName, error)) {
                found = folder / fileName;
                break;
            }
        }
        if (found.empty()) {
            warnings.push_back("the archive " + fileName.string() +
                               " is in none of the folders searched; its textures bounce grey light");
            continue;
        }
        std::ifstream in(found, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            throw std::runtime_error(found.string() + ": could not be read");
        }
        try {
            for (auto& [name, color] : ReadWadColors(bytes, wanted)) {
                // emplace leaves a colour that is already there alone, which is what lets the
                // earlier archive win.
                colors.emplace(name, color);
            }
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(found.string() + ": " + e.what());
        }
    }
    return colors;
}

} // namespace lightbake
