// wadgen: packs PNG images into a WAD3 texture archive. Each image becomes a texture named after
// its file name without extension.
#include "WadWriter.h"

#include <stb_image.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

// Loads and adds the images one by one and saves only after all have succeeded. The first failure
// ends the run with code 1, before the output file is opened.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: wadgen OUTPUT.wad IMAGE.png [IMAGE.png ...]\n"
                     "  each image becomes a texture named after its file name without extension;\n"
                     "  sizes must be multiples of 16; names starting with '{' are transparent\n";
        return 1;
    }
    WadWriter writer;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        int width = 0;
        int height = 0;
        int channels = 0;
        // The final 4 makes stb_image deliver RGBA whatever the file holds, which matches the four
        // bytes per pixel of RgbaImage; channels only receives the file's own count.
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (pixels == nullptr) {
            std::cerr << "wadgen: " << path.string() << ": " << stbi_failure_reason() << '\n';
            return 1;
        }
        // Copies the pixels, so the decoder's buffer can be freed before AddTexture gets a chance
        // to throw.
        RgbaImage image{width, height, std::vector<std::uint8_t>(pixels, pixels + width * height * 4)};
        stbi_image_free(pixels);
        try {
            writer.AddTexture(path.stem().string(), image);
        } catch (const std::invalid_argument& e) {
            std::cerr << "wadgen: " << e.what() << '\n';
            return 1;
        }
    }
    std::string error;
    if (!writer.Save(argv[1], error)) {
        std::cerr << "wadgen: " << argv[1] << ": " << error << '\n';
        return 1;
    }
    return 0;
}
