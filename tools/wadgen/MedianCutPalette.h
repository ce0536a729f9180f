// Reduces the colours of an image to a palette of at most 256 entries by median cut, and maps
// colours to their nearest palette entry.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

class MedianCutPalette {
  public:
    // Builds a palette of at most `maxColours` entries (1 to 256) from the colours given. An
    // image with no more distinct colours than that gets each of them exactly.
    MedianCutPalette(const std::vector<Rgb>& colours, int maxColours);

    // Index of the palette entry nearest to `colour` (squared distance in RGB).
    std::uint8_t Nearest(const Rgb& colour);

    const std::vector<Rgb>& Colours() const { return palette; }

  private:
    std::vector<Rgb> palette;
    std::unordered_map<std::uint32_t, std::uint8_t> cache;
};
