// Input polling: pressed, held and released edges across play-frame polls.
#include "GameHarness.h"

#include "shell/Input.h"

#include <gtest/gtest.h>

using namespace shell;
using platform::InputEvent;

namespace {

// Input is a single object shared by the whole program, so each test creates it and shuts it down
// again, or keys held in one test could show in the next. TearDown runs before the harness member
// is destroyed, so the framework still exists at shutdown.
class InputPolls : public ::testing::Test {
  protected:
    void SetUp() override { Input::Get().Create(); }
    void TearDown() override { Input::Get().Shutdown(); }
    // The event goes straight to the framework without running a frame, which leaves the test's
    // own calls to Poll as the only steps in time.
    void Send(InputEvent::Type type, int key) { h.framework().Dispatch({type, key}); }
    testing_support::GameHarness h;
    Input& input = Input::Get();
};

TEST_F(InputPolls, HeldKeyReadsPressedThenHeld) {
    // This poll records a state with nothing held, which the next one is compared with to find the
    // press.
    input.Poll();
    Send(InputEvent::Type::KeyDown, platform::Dik::W);
    // One KeyDown serves three polls: the key stays down until its KeyUp, but the pressed edge
    // shows only in the first.
    const bool expectPressed[] = {true, false, false};
    for (bool pressed : expectPressed) {
        input.Poll();
        EXPECT_TRUE(input.IsDown(platform::Dik::W));
        EXPECT_EQ(input.WasPressed(platform::Dik::W), pressed);
        EXPECT_FALSE(input.WasReleased(platform::Dik::W));
    }
    Send(InputEvent::Type::KeyUp, platform::Dik::W);
    input.Poll();
    EXPECT_FALSE(input.IsDown(platform::Dik::W));
    EXPECT_TRUE(input.WasReleased(platform::Dik::W));
    input.Poll();
    EXPECT_FALSE(input.WasReleased(platform::Dik::W));
}

// An edge is the difference between two polls. Down and up between them cancel out, so a click
// shorter than a frame leaves no trace here.
TEST_F(InputPolls, PressAndReleaseBetweenPollsIsNotSeen) {
    input.Poll();
    InputEvent down{InputEvent::Type::MouseDown};
    InputEvent up{InputEvent::Type::MouseUp};
    h.framework().Dispatch(down);
    h.framework().Dispatch(up);
    input.Poll();
    EXPECT_FALSE(input.IsDown(platform::Dik::MouseLeft));
    EXPECT_FALSE(input.WasPressed(platform::Dik::MouseLeft));
}

TEST_F(InputPolls, MouseButtonsAreCodes256AndUp) {
    InputEvent down{InputEvent::Type::MouseDown};
    // Button 1 is the right one, and it must not show up under the left button's code.
    down.button = 1;
    h.framework().Dispatch(down);
    input.Poll();
    EXPECT_TRUE(input.WasPressed(platform::Dik::MouseRight));
    EXPECT_FALSE(input.IsDown(platform::Dik::MouseLeft));
}

TEST_F(InputPolls, MouseMovementIsThatOfTheLatestPollOnly) {
    InputEvent m{InputEvent::Type::MouseMotion};
    m.x = 5;
    m.y = -7;
    h.framework().Dispatch(m);
    h.framework().Dispatch(m);
    input.Poll();
    // Both motions came before the poll and are added up: 5 + 5 = 10 and -7 - 7 = -14. A poll with
    // no motion before it reads zero, so nothing carries over.
    EXPECT_EQ(input.mouseDx, 10);
    EXPECT_EQ(input.mouseDy, -14);
    input.Poll();
    EXPECT_EQ(input.mouseDy, 0);
}

TEST_F(InputPolls, KeyHeldThroughLostFocusReadsPressedAgain) {
    Send(InputEvent::Type::KeyDown, platform::Dik::Space);
    input.Poll();
    ASSERT_TRUE(input.WasPressed(platform::Dik::Space));
    // No KeyUp is sent. The poll made without focus records the key as up, which gives the release
    // now and lets the next KeyDown count as a new press.
    h.framework().Dispatch({InputEvent::Type::FocusLost});
    input.Poll();
    EXPECT_FALSE(input.IsDown(platform::Dik::Space)) << "no access without focus";
    EXPECT_TRUE(input.WasReleased(platform::Dik::Space));
    h.framework().Dispatch({InputEvent::Type::FocusGained});
    Send(InputEvent::Type::KeyDown, platform::Dik::Space); // still held: the window learns it again
    input.Poll();
    EXPECT_TRUE(input.WasPressed(platform::Dik::Space));
}

TEST_F(InputPolls, OutOfRangeCodesAreNeverDown) {
    input.Poll();
    EXPECT_FALSE(input.IsDown(-1));
    // 264 lies past the mouse buttons, whose codes start at 256. A code outside the range reads as
    // not down instead of reaching beyond the key state.
    EXPECT_FALSE(input.WasPressed(264));
}

} // namespace
