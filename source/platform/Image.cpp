// stb does the decoding and encoding; the Debian library already holds their code.
#include "Image.h"

#include <algorithm>
#include <cstdlib>
#include <stb_image.h>
#include <stb_image_write.h>

namespace platform {

Image LoadImage(const std::string& path) {
    Image img;
    int n = 0;
    // The final 4 makes stb expand every file to RGBA; n receives the file's own channel count,
    // which is not needed afterwards.
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (!data) {
        return {};
    }
    // The cast widens the product before it can overflow int.
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

Rect VisibleBounds(const Image& image) {
    // Starts inside out, so the first visible texel sets all four edges. Right and bottom are
    // exclusive: a single visible texel at (3, 2) gives {3, 2, 4, 3}.
    Rect bounds{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * image.width * 4;
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] != 0) {
                bounds.left = std::min(bounds.left, x);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.top = std::min(bounds.top, y);
                // Rows are visited downwards, so the latest hit is the lowest and needs no max.
                bounds.bottom = y + 1;
            }
        }
    }
    // Any hit makes right at least 1, so 0 means nothing was visible.
    return bounds.right > 0 ? bounds : Rect{};
}

bool ReadImageSize(const std::string& path, int& width, int& height) {
    int n = 0;
    return stbi_info(path.c_str(), &width, &height, &n) != 0;
}

bool SavePng(const std::string& path, const Image& image) {
    if (image.Empty()) {
        return false;
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
           0;
}

double MeanAbsoluteDifference(const Image& a, const Image& b) {
    // Two empty images also count as fully different, which keeps the division below away from
    // zero.
    if (a.width != b.width || a.height != b.height || a.Empty()) {
        return 255.0;
    }
    double sum = 0;
    size_t pixels = static_cast<size_t>(a.width) * a.height;
    for (size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
        }
    }
    return sum / (pixels * 3.0);
}

} // namespace platform
