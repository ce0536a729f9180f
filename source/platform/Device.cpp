// State shared by every backend: transforms, render and stage states, bindings, buffers.
#include "Device.h"

#include "Image.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Positions and normals are 4-byte floats, the diffuse colour is one packed 32-bit value and each
// texture pair is two floats: Xyz, Normal and Tex1 together give 12 + 12 + 8 = 32.
std::size_t FvfStride(std::uint32_t fvf) {
    std::size_t s = 0;
    if (fvf & Fvf::Xyz) {
        s += 12;
    }
    if (fvf & Fvf::XyzRhw) {
        s += 16;
    }
    if (fvf & Fvf::Normal) {
        s += 12;
    }
    if (fvf & Fvf::Diffuse) {
        s += 4;
    }
    return s + 8 * FvfTexCount(fvf);
}

// The sides are tested before they are converted to unsigned, so a negative one is rejected rather
// than becoming huge. A 2 x 2 texture needs exactly 12 values.
bool HalfFloatTextureFits(int width, int height, std::size_t values, int maxSide) {
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide &&
           values == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

// The count sits in bits 8 to 11, which can hold up to 15, so it is capped at 8.
std::uint32_t FvfTexCount(std::uint32_t fvf) {
    return std::min<std::uint32_t>((fvf >> 8) & 0xF, 8);
}

// Lists share no vertices, while strips and fans reuse earlier ones: three triangles take 9
// vertices as a list but 5 as a strip. A value outside the enumeration gives 0.
std::uint32_t VerticesFor(PrimitiveType type, std::uint32_t count) {
    switch (type) {
    case PrimitiveType::PointList:
        return count;
    case PrimitiveType::LineList:
        return count * 2;
    case PrimitiveType::LineStrip:
        return count + 1;
    case PrimitiveType::TriangleList:
        return count * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return count + 2;
    }
    return 0;
}

VertexBuffer::VertexBuffer(std::size_t size, std::uint32_t usage, std::uint32_t fvf, Pool pool)
    : LockableBuffer(size), usage(usage), fvf(fvf), pool(pool) {}

// Copied out with memcpy because the storage is bytes, not integers. The caller must keep i below
// Count().
std::uint32_t IndexBuffer::Index(std::size_t i) const {
    std::uint32_t v = 0;
    std::memcpy(&v, Data() + i * sizeof v, sizeof v);
    return v;
}

std::uint32_t IndexBuffer::MaxIndex(std::size_t first, std::size_t count) const {
    const std::uint8_t* data = Data() + first * sizeof(std::uint32_t);
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i < count; ++i, data += sizeof(std::uint32_t)) {
        std::uint32_t v = 0;
        std::memcpy(&v, data, sizeof v);
        largest = v > largest ? v : largest;
    }
    return largest;
}

// The cached value is tied to the buffer's version. The cache starts at the largest 64-bit number,
// which a fresh buffer's version 0 does not match, so the first call scans.
std::uint32_t IndexBuffer::MaxIndex() const {
    if (maxIndexVersion != Version()) {
        maxIndex = MaxIndex(0, Count());
        maxIndexVersion = Version();
    }
    return maxIndex;
}

// The offset is checked first so that the remaining size cannot wrap, and the size is compared
// with that remainder instead of being added to the offset. In a 100-byte buffer, offset 40 with
// size 0 gives 60 bytes. A failed call leaves the lock state and the caller's pointer unchanged.
Result LockableBuffer::Lock(std::size_t offset, std::size_t size, void** data, std::uint32_t flags) {
    if (locked || !data || offset > bytes.size()) {
        return Result::Fail;
    }
    if (size == 0) {
        size = bytes.size() - offset;
    }
    if (size > bytes.size() - offset) {
        return Result::Fail;
    }
    locked = true;
    writeLock = (flags & LockFlag::ReadOnly) == 0;
    *data = bytes.data() + offset;
    return Result::Ok;
}

Result LockableBuffer::Unlock() {
    if (!locked) {
        return Result::Fail;
    }
    locked = false;
    // A read-only lock leaves the version alone, so it does not make IndexBuffer::MaxIndex scan
    // again.
    if (writeLock) {
        ++version;
    }
    return Result::Ok;
}

// States not set here start at 0 from their member initialisers, so alpha blending is off, while
// depth testing and depth writing are on.
Device::Device(const BackBufferDesc& desc) : backBuffer(desc) {
    transforms.fill(Matrix::Identity());
    renderStates[static_cast<int>(RenderState::FillMode)] = FillMode::Solid;
    renderStates[static_cast<int>(RenderState::SrcBlend)] = Blend::One;
    renderStates[static_cast<int>(RenderState::DestBlend)] = Blend::Zero;
    renderStates[static_cast<int>(RenderState::ZEnable)] = 1;
    renderStates[static_cast<int>(RenderState::ZWriteEnable)] = 1;
    renderStates[static_cast<int>(RenderState::Lighting)] = 1;
    renderStates[static_cast<int>(RenderState::CullMode)] = Cull::CounterClockwise;
    for (auto& stage : stageStates) {
        stage[static_cast<int>(TextureStageState::ColorOp)] = TextureOp::Disable;
        stage[static_cast<int>(TextureStageState::ColorArg1)] = TextureArg::Texture;
        stage[static_cast<int>(TextureStageState::ColorArg2)] = TextureArg::Current;
        stage[static_cast<int>(TextureStageState::AlphaOp)] = TextureOp::Disable;
        stage[static_cast<int>(TextureStageState::AlphaArg1)] = TextureArg::Texture;
        stage[static_cast<int>(TextureStageState::AlphaArg2)] = TextureArg::Current;
    }
    // Overrides the loop's defaults for stage 0 only: colour multiplies the texture by the current
    // value, alpha comes from the texture alone. The other stages stay disabled until a caller
    // sets them.
    stageStates[0][static_cast<int>(TextureStageState::ColorOp)] = TextureOp::Modulate;
    stageStates[0][static_cast<int>(TextureStageState::AlphaOp)] = TextureOp::SelectArg1;
}

Result Device::BeginScene() {
    if (inScene) {
        return Result::Fail;
    }
    inScene = true;
    return Result::Ok;
}

Result Device::EndScene() {
    if (!inScene) {
        return Result::Fail;
    }
    inScene = false;
    return Result::Ok;
}

// A stage outside 0 to StageCount - 1 is ignored here and reads back as 0 from the getter; the
// state itself is used as an index unchecked.
void Device::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) {
    if (stage >= 0 && stage < StageCount) {
        stageStates[stage][static_cast<int>(state)] = value;
    }
}

std::uint32_t Device::GetTextureStageState(int stage, TextureStageState state) const {
    if (stage < 0 || stage >= StageCount) {
        return 0;
    }
    return stageStates[stage][static_cast<int>(state)];
}

std::unique_ptr<VertexBuffer> Device::CreateVertexBuffer(std::size_t size, std::uint32_t usage,
                                                         std::uint32_t fvf, Pool pool) {
    if (size == 0) {
        return nullptr;
    }
    return std::make_unique<VertexBuffer>(size, usage, fvf, pool);
}

std::unique_ptr<IndexBuffer> Device::CreateIndexBuffer(std::size_t count) {
    if (count == 0) {
        return nullptr;
    }
    return std::make_unique<IndexBuffer>(count);
}

void Device::SetTexture(int stage, Texture* texture) {
    if (stage >= 0 && stage < StageCount) {
        textures[stage] = texture;
    }
}

Texture* Device::GetTexture(int stage) const {
    return (stage >= 0 && stage < StageCount) ? textures[stage] : nullptr;
}

void Device::SetStreamSource(VertexBuffer* buffer, std::size_t offsetBytes, std::size_t stride) {
    stream = buffer;
    streamOffset = offsetBytes;
    streamStride = stride;
}

Result Device::ValidateDraw(PrimitiveType type, std::uint32_t startVertex,
                            std::uint32_t primitiveCount) const {
    if (!stream || streamStride == 0 || primitiveCount == 0 || stream->IsLocked()) {
        return Result::Fail;
    }
    // The end of the last vertex in bytes, counted from the start of the buffer. A triangle list
    // of 4 from vertex 2 with stride 32 and no offset needs (2 + 12) * 32 = 448.
    std::size_t need =
        streamOffset + (std::size_t(startVertex) + VerticesFor(type, primitiveCount)) * streamStride;
    // The stride may be larger than the format needs, but not smaller, or a vertex would run into
    // the next one.
    if (need > stream->Size() || FvfStride(currentFvf) > streamStride) {
        return Result::Fail;
    }
    return Result::Ok;
}

Result Device::ValidateIndexedDraw(PrimitiveType type, std::uint32_t baseVertex, std::uint32_t startIndex,
                                   std::uint32_t primitiveCount) const {
    // The offset is compared with the stream's size here because the vertex count below subtracts
    // it, and an unsigned result would wrap.
    if (!stream || streamStride == 0 || primitiveCount == 0 || stream->IsLocked() || !indices ||
        indices->IsLocked() || FvfStride(currentFvf) > streamStride || streamOffset > stream->Size()) {
        return Result::Fail;
    }
    std::size_t count = VerticesFor(type, primitiveCount);
    // Must come before the scan of the draw's own indices, which does not check its range.
    if (std::size_t(startIndex) + count > indices->Count()) {
        return Result::Fail;
    }
    // Every index is checked: an index past the stream would read outside it on the GPU. When the
    // largest index of the whole buffer fits, so do the draw's.
    std::size_t vertices = (stream->Size() - streamOffset) / streamStride;
    // The cached maximum is tried first, and the draw's range is read only if that fails. With 100
    // vertices, base 0 and a buffer maximum of 120, a draw whose own largest index is 99 still
    // passes; with base 1 it fails.
    if (std::size_t(baseVertex) + indices->MaxIndex() < vertices ||
        std::size_t(baseVertex) + indices->MaxIndex(startIndex, count) < vertices) {
        return Result::Ok;
    }
    return Result::Fail;
}

// A failed read is passed on with its own result and nothing is written; a failed save becomes
// Fail.
Result Device::SaveBackBuffer(const std::string& pngPath) {
    Image img;
    Result r = ReadBackBuffer(img);
    if (Failed(r)) {
        return r;
    }
    return SavePng(pngPath, img) ? Result::Ok : Result::Fail;
}

} // namespace platform
