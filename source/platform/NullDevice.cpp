#include "NullDevice.h"

namespace platform {

NullDevice::NullDevice(const BackBufferDesc& desc) : Device(desc) {}

Result NullDevice::Clear(std::uint32_t flags, Color color, float, std::uint32_t) {
    ++clears;
    if (flags & ClearFlag::Target) {
        lastClear = color;
    }
    return Result::Ok;
}

Result NullDevice::Present() {
    ++presents;
    return Result::Ok;
}

std::unique_ptr<Texture> NullDevice::CreateTextureFromFile(const std::string& path, Result* result) {
    int w = 0, h = 0;
    Image pixels;
    bool ok;
    if (loadPixels) {
        pixels = LoadImage(path);
        w = pixels.width;
        h = pixels.height;
        ok = !pixels.Empty();
    } else {
        ok = ReadImageSize(path, w, h);
    }
    if (!ok) {
        if (result) {
            *result = Result::NotFound;
        }
        return nullptr;
    }
    if (result) {
        *result = Result::Ok;
    }
    return std::make_unique<NullTexture>(w, h, std::move(pixels));
}

std::unique_ptr<Texture> NullDevice::CreateTexture(const Image& image) {
    if (image.Empty()) {
        return nullptr;
    }
    return std::make_unique<NullTexture>(image.width, image.height, loadPixels ? image : Image{});
}

Result NullDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                 std::uint32_t primitiveCount) {
    Result r = ValidateDraw(type, startVertex, primitiveCount);
    if (Failed(r)) {
        return r;
    }
    DrawRecord rec{type, startVertex, primitiveCount, currentFvf, streamStride, textures[0], {}};
    const std::uint8_t* first = stream->Data() + streamOffset + std::size_t(startVertex) * streamStride;
    rec.vertices.assign(first, first + VerticesFor(type, primitiveCount) * streamStride);
    draws.push_back(std::move(rec));
    return Result::Ok;
}

Result NullDevice::ReadBackBuffer(Image& out) {
    out.width = backBuffer.width;
    out.height = backBuffer.height;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = (lastClear >> 16) & 0xFF;
        out.rgba[i + 1] = (lastClear >> 8) & 0xFF;
        out.rgba[i + 2] = lastClear & 0xFF;
        out.rgba[i + 3] = 0xFF;
    }
    return Result::Ok;
}

} // namespace platform
