// Image files: decoding PNG and BMP into 8-bit RGBA, and writing PNG. Used by the device
// backends for textures and screenshots, and by tests to compare screenshots.
#pragma once

#include "Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, top row first

    bool Empty() const { return width == 0 || height == 0; }
};

// Decodes a whole file. Returns an empty image when it cannot be read or decoded.
Image LoadImage(const std::string& path);
// The smallest rectangle holding every texel whose alpha is above zero; all zero when there is
// none.
Rect VisibleBounds(const Image& image);
// Reads only the size; false when the file is missing or not an image.
bool ReadImageSize(const std::string& path, int& width, int& height);
bool SavePng(const std::string& path, const Image& image);
// Mean absolute difference per channel (0..255) over R, G and B; images of different
// sizes compare as 255.
double MeanAbsoluteDifference(const Image& a, const Image& b);

} // namespace platform
