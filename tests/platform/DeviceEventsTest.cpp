// The framework raises the device events in the same order on every backend.
#include "platform/Framework.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the tests that log, because the callbacks append here. Entries outlive a test when
// several run in one process, so a test that compares the list has to clear it first.
std::vector<std::string> events;

platform::Callbacks LoggingCallbacks() {
    platform::Callbacks cb;
    cb.deviceCreated = [](platform::Device&, const platform::BackBufferDesc& d) {
        events.push_back("created " + std::to_string(d.width) + "x" + std::to_string(d.height));
        return true;
    };
    cb.deviceReset = [](platform::Device&, const platform::BackBufferDesc&) {
        events.push_back("reset");
        return true;
    };
    cb.deviceLost = [] { events.push_back("lost"); };
    cb.deviceDestroyed = [] { events.push_back("destroyed"); };
    cb.frameMove = [](double, float) { events.push_back("move"); };
    cb.frameRender = [](platform::Device&, double, float) { events.push_back("render"); };
    return cb;
}

// The parameter is the value for Options::headless: true runs the sequence without a window
// system, false on the OpenGL device. Both have to give the same list.
class DeviceEvents : public ::testing::TestWithParam<bool> {};

TEST_P(DeviceEvents, CreatedResetFramesLostResetLostDestroyed) {
    bool headless = GetParam();
    events.clear();
    platform::Framework fw;
    platform::Options o;
    o.headless = headless;
    o.fixedDt = 0.1;
    o.frames = 3;
    o.width = 320;
    o.height = 240;
    ASSERT_EQ(fw.Init(o), 0);
    fw.SetCallbacks(LoggingCallbacks());
    ASSERT_TRUE(fw.CreateAppWindow("Veltrane test"));
    ASSERT_TRUE(platform::Succeeded(fw.CreateDevice(true, 320, 240)));
    // Creating the device has already logged created and reset. This step adds the first move and
    // render, the toggle adds lost and reset without a second created, and MainLoop runs the
    // remaining two of the three frames before the closing lost and destroyed.
    fw.Step();
    ASSERT_TRUE(fw.ToggleFullScreen());
    EXPECT_EQ(fw.MainLoop(), 0);
    std::vector<std::string> expected{
        "created 320x240", "reset", "move",   "render", "lost",     "reset", "move",
        "render",          "move",  "render", "lost",   "destroyed"};
    EXPECT_EQ(events, expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, DeviceEvents, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headless" : "OpenGL"; });

TEST(DeviceEventsFailure, FailedCreationDestroysAndRunsNoFrame) {
    events.clear();
    platform::Framework fw;
    platform::Options o;
    o.headless = true;
    ASSERT_EQ(fw.Init(o), 0);
    auto cb = LoggingCallbacks();
    // Only the creation callback is replaced. The others still log, so the list compared at the
    // end also proves that no reset, lost, move or render was raised after the refusal.
    cb.deviceCreated = [](platform::Device&, const platform::BackBufferDesc&) {
        events.push_back("created");
        return false;
    };
    fw.SetCallbacks(cb);
    ASSERT_TRUE(fw.CreateAppWindow("Veltrane test"));
    EXPECT_TRUE(platform::Failed(fw.CreateDevice(true, 320, 240)));
    EXPECT_NE(fw.MainLoop(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"created", "destroyed"}));
}

TEST(FrameworkClock, VirtualClockAdvancesByTheFixedStep) {
    platform::Framework fw;
    platform::Options o;
    o.headless = true;
    // A quarter is exact in binary, so two steps add up to exactly 0.5 and the comparison needs no
    // tolerance for real time.
    o.fixedDt = 0.25;
    ASSERT_EQ(fw.Init(o), 0);
    ASSERT_TRUE(fw.CreateAppWindow("t"));
    ASSERT_TRUE(platform::Succeeded(fw.CreateDevice(true, 64, 64)));
    fw.Step();
    fw.Step();
    EXPECT_EQ(fw.FrameNumber(), 2u);
    EXPECT_DOUBLE_EQ(fw.Time(), 0.5);
    EXPECT_FLOAT_EQ(fw.ElapsedTime(), 0.25f);
    fw.Shutdown(0);
    EXPECT_EQ(fw.MainLoop(), 0);
}

} // namespace

namespace {

// MouseMove carries a position and MouseMotion a relative turn. Only the turn sent after the
// capture may come out of TakeMouseMotion: any share of the earlier 300, 200 would change the
// expected -4, 7.
TEST(FrameworkMouse, MotionFromBeforeTheCaptureIsDropped) {
    platform::Framework fw;
    platform::Options o;
    o.headless = true;
    ASSERT_EQ(fw.Init(o), 0);
    ASSERT_TRUE(fw.CreateAppWindow("t"));
    ASSERT_TRUE(platform::Succeeded(fw.CreateDevice(true, 64, 64)));
    platform::InputEvent move{platform::InputEvent::Type::MouseMove};
    move.x = 300;
    move.y = 200;
    fw.Dispatch(move); // the arrow's travel in a menu
    fw.SetMouseCaptured(true);
    platform::InputEvent turn{platform::InputEvent::Type::MouseMotion};
    turn.x = -4;
    turn.y = 7;
    fw.Dispatch(turn);
    int dx = 0, dy = 0;
    fw.TakeMouseMotion(dx, dy);
    EXPECT_EQ(dx, -4);
    EXPECT_EQ(dy, 7);
    fw.Shutdown(0);
    fw.MainLoop();
}

} // namespace
