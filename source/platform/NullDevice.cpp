/*
 * Stands in for a graphics device by validating draws and copying what they would have used into
 * DrawRecords. Each draw call is checked by the base device, copies its vertices and indices, and
 * passes the record to Record, which adds the bound state and the effect's values. Textures share
 * a ledger with the device, through which Record notices a bound texture that is already gone.
 * Clear keeps the last colour, and ReadBackBuffer paints the whole picture with it.
 */
#include "NullDevice.h"

#include "Dds.h"
#include "EffectPass.h"

#include <cstring>

namespace platform {

namespace {

// Keeps what the effect hands over so draws can record it.
class NullEffectPass : public EffectPass {
  public:
    explicit NullEffectPass(const EffectPassSource& source) : EffectPass(source) {
        // Nothing is compiled that could report its uniforms, so the declared ones are taken as
        // they are.
        uniforms = source.declared;
    }

    void SetUniform(const EffectUniform& u, const std::vector<std::uint8_t>& bytes) override {
        // Stored by name, so a later value for the same uniform replaces the earlier one.
        values[u.name] = bytes;
    }
    void SetSampler(const EffectUniform& u, Texture* texture) override { textures[u.name] = texture; }

    std::map<std::string, std::vector<std::uint8_t>> values;
    std::map<std::string, const Texture*> textures;
};

} // namespace

NullDevice::NullDevice(const BackBufferDesc& desc) : Device(desc) {}

Result NullDevice::Clear(std::uint32_t flags, Color color, float, std::uint32_t) {
    ++clears;
    // Each call is counted, but one that clears only depth or stencil must not change the colour
    // ReadBackBuffer returns.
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
    // Decoding gives both pixels and size; otherwise just the size is read and the texture carries
    // an empty image. Either way a failure is reported as NotFound, whatever its cause.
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
    return std::make_unique<NullTexture>(w, h, std::move(pixels), ledger);
}

std::unique_ptr<Texture> NullDevice::CreateHalfFloatTexture(int width, int height,
                                                            const std::vector<std::uint16_t>& rgb) {
    if (!HalfFloatTextureFits(width, height, rgb.size(), MaxTextureSide())) {
        return nullptr;
    }
    auto texture = std::make_unique<NullTexture>(width, height, Image{}, ledger);
    texture->halfTexels = rgb;
    return texture;
}

std::unique_ptr<Texture> NullDevice::CreateTexture(const Image& image) {
    if (image.Empty()) {
        return nullptr;
    }
    // The size is kept in both modes, the pixels only when loading them is switched on.
    return std::make_unique<NullTexture>(image.width, image.height, loadPixels ? image : Image{}, ledger);
}

std::unique_ptr<CubeTexture> NullDevice::CreateCubeTextureFromFile(const std::string& path, Result* result) {
    DdsCube cube;
    Result r = ReadDdsCube(path, cube, false);
    if (result) {
        *result = r;
    }
    if (Failed(r)) {
        return nullptr;
    }
    // Cube textures are made without the ledger, so LiveTextureCount and the released check do not
    // cover them.
    return std::make_unique<CubeTexture>(cube.edge, cube.levels);
}

std::unique_ptr<EffectPass> NullDevice::CompileEffectPass(const EffectPassSource& source, std::string&) {
    return std::make_unique<NullEffectPass>(source);
}

// Completes a record with the state bound now. The effect's values are copied, so uniforms set
// later do not alter draws already recorded.
void NullDevice::Record(DrawRecord rec) {
    rec.fvf = currentFvf;
    rec.stride = streamStride;
    rec.texture = textures[0];
    // The cast gives null when no effect pass is active, which leaves the names and values empty.
    if (auto* pass = dynamic_cast<NullEffectPass*>(effectPass)) {
        rec.technique = pass->Technique();
        rec.pass = pass->Pass();
        rec.effectValues = pass->values;
        rec.effectTextures = pass->textures;
    }
    // Only the address is looked up; the texture is never dereferenced, so this works after its
    // destruction. A new NullTexture at a reused address takes itself off the released list.
    rec.usedReleasedTexture = ledger->released.count(rec.texture) > 0;
    for (const auto& [name, texture] : rec.effectTextures) {
        rec.usedReleasedTexture = rec.usedReleasedTexture || ledger->released.count(texture) > 0;
    }
    draws.push_back(std::move(rec));
}

Result NullDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                 std::uint32_t primitiveCount) {
    // Validation comes first because the copying below uses the stream without further checks.
    // With record keeping off, the caller still gets the same result.
    Result r = ValidateDraw(type, startVertex, primitiveCount);
    if (Failed(r) || !keepDraws) {
        return r;
    }
    DrawRecord rec;
    rec.type = type;
    rec.startVertex = startVertex;
    rec.primitiveCount = primitiveCount;
    // Widened before multiplying, so large offsets do not wrap at 32 bits. With stride 32, offset
    // 0, startVertex 4 and two listed triangles, bytes 128 up to 320 are copied.
    const std::uint8_t* first = stream->Data() + streamOffset + std::size_t(startVertex) * streamStride;
    rec.vertices.assign(first, first + VerticesFor(type, primitiveCount) * streamStride);
    Record(std::move(rec));
    return Result::Ok;
}

Result NullDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t baseVertex,
                                        std::uint32_t startIndex, std::uint32_t primitiveCount) {
    Result r = ValidateIndexedDraw(type, baseVertex, startIndex, primitiveCount);
    if (Failed(r) || !keepDraws) {
        return r;
    }
    const std::size_t count = VerticesFor(type, primitiveCount);
    std::uint32_t maxIndex = indices->MaxIndex(startIndex, count);
    DrawRecord rec;
    rec.type = type;
    rec.startVertex = baseVertex;
    rec.primitiveCount = primitiveCount;
    rec.indexed = true;
    rec.startIndex = startIndex;
    rec.indices.resize(count);
    std::memcpy(rec.indices.data(), indices->Data() + std::size_t(startIndex) * sizeof(std::uint32_t),
                count * sizeof(std::uint32_t));
    const std::uint8_t* first = stream->Data() + streamOffset + std::size_t(baseVertex) * streamStride;
    // Indices count from the base vertex, so the copy must reach the largest one: indices 0, 2, 5
    // need six vertices. The recorded indices can then be applied to the recorded vertices
    // unchanged.
    rec.vertices.assign(first, first + (std::size_t(maxIndex) + 1) * streamStride);
    Record(std::move(rec));
    return Result::Ok;
}

Result NullDevice::ReadBackBuffer(Image& out) {
    out.width = backBuffer.width;
    out.height = backBuffer.height;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        // The colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x336699
        // becomes the bytes 33, 66, 99 and FF in hex. Alpha is always written opaque.
        out.rgba[i] = (lastClear >> 16) & 0xFF;
        out.rgba[i + 1] = (lastClear >> 8) & 0xFF;
        out.rgba[i + 2] = lastClear & 0xFF;
        out.rgba[i + 3] = 0xFF;
    }
    return Result::Ok;
}

} // namespace platform
