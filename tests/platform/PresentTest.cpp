// Present on every backend: each frame is handed to the renderer, and a present returns only
// once the frame before it is drawn, so the game never runs ahead of what is shown (SDL's
// offscreen driver swaps nothing, and frames piled up there until one frame drew them all).
#include "DeviceTestSupport.h"

#include "platform/NullDevice.h"

#include <gtest/gtest.h>

namespace {

// Clears and fills the back buffer, then presents, `frames` times; the frames drawn after each.
std::vector<std::uint64_t> PresentFrames(platform::Device& device, int frames) {
    std::vector<std::uint64_t> drawn;
    for (int i = 0; i < frames; ++i) {
        device.Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer,
                     platform::MakeArgb(255, static_cast<std::uint8_t>(i * 40), 0, 0), 1, 0);
        device.BeginScene();
        device.EndScene();
        EXPECT_EQ(device.Present(), platform::Result::Ok);
        drawn.push_back(device.FramesDrawn());
    }
    return drawn;
}

TEST(Present, EveryFrameBeforeTheOnePresentedIsDrawnWhenPresentReturns) {
    platform::NullDevice null({64, 64});
    EXPECT_EQ(PresentFrames(null, 4), (std::vector<std::uint64_t>{1, 2, 3, 4}))
        << "the null device draws as it is called";

    testing_support::GlDeviceHolder gl(64, 64);
    ASSERT_NE(gl.Get(), nullptr);
    const std::uint64_t before = gl.Get()->FramesDrawn();
    const std::vector<std::uint64_t> drawn = PresentFrames(*gl.Get(), 4);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_GE(drawn[i] - before, i) << "after present " << i + 1;
        EXPECT_LE(drawn[i] - before, i + 1) << "after present " << i + 1;
    }
}

} // namespace
