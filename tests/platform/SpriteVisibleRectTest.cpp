// Sprites fill only the visible part of their image: the rectangle found in the pixels, the
// quad cut down to it with one texel around, and on OpenGL the same picture as the whole image
// drawn over a busy background, at whole and at fractional positions.
#include "DeviceTestSupport.h"

#include "platform/Image.h"
#include "platform/NullDevice.h"
#include "platform/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A clear image of that size with the given texels set to an alpha (and a colour of their own).
platform::Image ClearImageWith(int width, int height, std::initializer_list<std::pair<int, int>> texels,
                               std::uint8_t alpha) {
    platform::Image img;
    img.width = width;
    img.height = height;
    img.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    for (auto [x, y] : texels) {
        std::uint8_t* t = img.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        t[0] = static_cast<std::uint8_t>(40 + 7 * x);
        t[1] = static_cast<std::uint8_t>(200 - 5 * y);
        t[2] = 90;
        t[3] = alpha;
    }
    return img;
}

TEST(SpriteVisibleRect, BoundsHoldEveryTexelThatIsNotClear) {
    const struct {
        const char* name;
        platform::Image image;
        platform::Rect bounds;
    } cases[] = {
        {"all clear", ClearImageWith(8, 4, {}, 0), {0, 0, 0, 0}},
        {"one faint texel", ClearImageWith(8, 4, {{5, 2}}, 1), {5, 2, 6, 3}},
        {"corners", ClearImageWith(8, 4, {{0, 0}, {7, 3}}, 255), {0, 0, 8, 4}},
        {"scattered", ClearImageWith(16, 16, {{3, 9}, {12, 4}, {7, 13}}, 30), {3, 4, 13, 14}},
    };
    for (const auto& c : cases) {
        const platform::Rect r = platform::VisibleBounds(c.image);
        EXPECT_EQ(r.left, c.bounds.left) << c.name;
        EXPECT_EQ(r.top, c.bounds.top) << c.name;
        EXPECT_EQ(r.right, c.bounds.right) << c.name;
        EXPECT_EQ(r.bottom, c.bounds.bottom) << c.name;
    }
}

TEST(SpriteVisibleRect, QuadCoversTheVisiblePartAndOneTexelAround) {
    platform::NullDevice device({640, 480});
    device.SetLoadPixels(true);
    auto tex = device.CreateTexture(ClearImageWith(64, 32, {{20, 10}, {30, 12}}, 255));
    auto clear = device.CreateTexture(ClearImageWith(64, 32, {}, 0));
    ASSERT_NE(tex, nullptr);
    platform::Sprite sprite(device);
    const platform::Vec3 at{100, 50, 0};
    sprite.Draw(clear.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    EXPECT_TRUE(device.Draws().empty()) << "a clear image draws nothing";
    sprite.Draw(tex.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    ASSERT_EQ(device.Draws().size(), 1u);
    // Screen vertices: x, y, z, rhw, colour, u, v; the first and third corners span the quad.
    const float* v = reinterpret_cast<const float*>(device.Draws()[0].vertices.data());
    EXPECT_FLOAT_EQ(v[0], 100 + 19);
    EXPECT_FLOAT_EQ(v[1], 50 + 9);
    EXPECT_FLOAT_EQ(v[2 * 7], 100 + 32);
    EXPECT_FLOAT_EQ(v[2 * 7 + 1], 50 + 14);
    EXPECT_FLOAT_EQ(v[5], 19 / 64.0f);
    EXPECT_FLOAT_EQ(v[6], 9 / 32.0f);
    EXPECT_FLOAT_EQ(v[2 * 7 + 5], 32 / 64.0f);
    EXPECT_FLOAT_EQ(v[2 * 7 + 6], 14 / 32.0f);
}

TEST(SpriteVisibleRect, OpenGLPictureIsThatOfTheWholeImage) {
    constexpr int Size = 96;
    testing_support::GlDeviceHolder gl(Size, Size);
    ASSERT_NE(gl.Get(), nullptr);
    platform::Device& device = *gl.Get();
    // A busy opaque background, so a texel blended in or left out would show.
    platform::Image back;
    back.width = back.height = Size;
    for (int i = 0; i < Size * Size; ++i) {
        back.rgba.insert(back.rgba.end(),
                         {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                          static_cast<std::uint8_t>(i / Size * 2), 255});
    }
    // Mostly clear, with a soft blob off centre: partial alphas next to clear texels.
    platform::Image blob = ClearImageWith(64, 64, {}, 0);
    for (int y = 30; y < 44; ++y) {
        for (int x = 12; x < 31; ++x) {
            std::uint8_t* t = blob.rgba.data() + (static_cast<std::size_t>(y) * 64 + x) * 4;
            t[0] = static_cast<std::uint8_t>(x * 8);
            t[1] = 255;
            t[2] = static_cast<std::uint8_t>(y * 5);
            t[3] = static_cast<std::uint8_t>(40 + (x + y) % 7 * 30);
        }
    }
    auto backTexture = device.CreateTexture(back);
    auto blobTexture = device.CreateTexture(blob);
    ASSERT_NE(blobTexture, nullptr);
    const platform::Rect& visible = blobTexture->VisibleRect();
    ASSERT_EQ(visible.Width() * visible.Height(), 19 * 14) << "the OpenGL texture knows its visible part";

    auto draw = [&](const platform::Vec3& at, bool visibleOnly) {
        platform::Sprite::fillVisibleOnly = visibleOnly;
        platform::Sprite sprite(device);
        device.Clear(platform::ClearFlag::Target, 0xFF000000, 1.0f, 0);
        const platform::Vec3 origin{0, 0, 0};
        sprite.Begin();
        sprite.Draw(backTexture.get(), nullptr, nullptr, &origin, 0xFFFFFFFF);
        sprite.Draw(blobTexture.get(), nullptr, nullptr, &at, platform::MakeArgb(220, 255, 200, 255));
        sprite.End();
        platform::Image img;
        EXPECT_EQ(device.ReadBackBuffer(img), platform::Result::Ok);
        platform::Sprite::fillVisibleOnly = true;
        return img;
    };
    for (const platform::Vec3& at : {platform::Vec3{10, 5, 0}, platform::Vec3{13.5f, 20.25f, 0}}) {
        SCOPED_TRACE(at.x);
        const platform::Image whole = draw(at, false);
        const platform::Image trimmed = draw(at, true);
        ASSERT_EQ(whole.rgba.size(), trimmed.rgba.size());
        int worst = 0;
        for (std::size_t i = 0; i < whole.rgba.size(); ++i) {
            worst = std::max(worst, std::abs(whole.rgba[i] - trimmed.rgba[i]));
        }
        EXPECT_LE(worst, 1) << "no pixel differs by more than rounding";
        EXPECT_GT(platform::MeanAbsoluteDifference(whole, draw({at.x + 20, at.y, 0}, true)), 0.5)
            << "the comparison sees where the blob is";
    }
}

} // namespace
