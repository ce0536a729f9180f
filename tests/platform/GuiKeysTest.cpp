// Dialogs from the keyboard: focus moving between the controls that can hold it and wrapping
// at both ends, and the keys a focused slider answers. No device is needed for either.
#include "platform/Gui.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Msg::KeyDown;
using platform::Msg::KeyUp;

// Feeds key messages straight into Dialog::MsgProc and checks whether the dialog took the key,
// which control then has the focus, and which events its callback sent. Record is that callback;
// it appends to the vector passed to SetCallback as context, so each dialog fills its own list.
// The focus tests share the fixture's dialog, while the slider table makes a fresh dialog with a
// single slider for each row.
struct Event {
    unsigned event;
    int control;
    bool operator==(const Event&) const = default;
};

// The cast is unchecked: the context given to SetCallback must be a vector of Event that is still
// alive when events arrive.
void Record(unsigned event, int controlId, platform::Control*, void* context) {
    static_cast<std::vector<Event>*>(context)->push_back({event, controlId});
}

// Returns MsgProc's answer: true if the dialog used the key, false if it is left for others.
bool Press(platform::Dialog& dialog, std::uint32_t message, int vk) {
    return dialog.MsgProc({message, static_cast<std::uint64_t>(vk), 0});
}

// Start (1), a caption that cannot hold the focus, Options (2), a volume slider (3), Quit (4).
class DialogKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog.Init(nullptr, false, "");
        dialog.SetCallback(Record, &events);
        Build();
    }

    // The controls afresh, nothing focused.
    void Build() {
        dialog.RemoveAllControls();
        // Comes after the removal, so a case starts with an empty list even if removing controls
        // sent something.
        events.clear();
        dialog.AddButton(1, "Start", 0, 0, 100, 20);
        dialog.AddStatic(9, "Caption", 0, 30, 100, 20);
        dialog.AddButton(2, "Options", 0, 60, 100, 20);
        dialog.AddSlider(3, 0, 90, 100, 20, 0, 50, 20);
        dialog.AddButton(4, "Quit", 0, 120, 100, 20);
    }

    // 0 means no focus, so no control in these tests may have that id.
    int FocusedId() const { return dialog.FocusedControl() ? dialog.FocusedControl()->Id() : 0; }

    platform::Dialog dialog;
    std::vector<Event> events;
};

TEST_F(DialogKeys, FocusMovesWithTheArrowsAndTabAndWrapsAround) {
    namespace Vk = platform::Vk;
    // With no focus, forward keys start at the first control and backward keys at the last. Going
    // from 1 to 2 steps over the caption between them. The slider, 3, is left by Tab only, because
    // it keeps the arrows for its value.
    const struct {
        int from; // 0: nothing has the focus yet
        int vk;
        int to;
    } cases[] = {
        {0, Vk::Down, 1}, {0, Vk::Right, 1}, {0, Vk::Tab, 1},  {0, Vk::Up, 4},   {0, Vk::Left, 4},
        {1, Vk::Down, 2}, {1, Vk::Right, 2}, {1, Vk::Tab, 2},  {2, Vk::Tab, 3},  {2, Vk::Up, 1},
        {2, Vk::Left, 1}, {4, Vk::Up, 3},    {4, Vk::Left, 3}, {4, Vk::Down, 1}, {4, Vk::Right, 1},
        {4, Vk::Tab, 1},  {1, Vk::Up, 4},    {1, Vk::Left, 4}, {3, Vk::Tab, 4},
    };
    for (const auto& c : cases) {
        Build();
        if (c.from) {
            dialog.RequestFocus(dialog.GetControl(c.from));
        }
        EXPECT_TRUE(Press(dialog, KeyDown, c.vk)) << "from " << c.from << " key " << c.vk;
        EXPECT_EQ(FocusedId(), c.to) << "from " << c.from << " key " << c.vk;
        EXPECT_TRUE(dialog.GetControl(c.to)->HasFocus());
        if (c.from) {
            EXPECT_FALSE(dialog.GetControl(c.from)->HasFocus()) << "from " << c.from << " key " << c.vk;
        }
        EXPECT_TRUE(events.empty()) << "moving the focus clicks nothing";
    }
}

TEST_F(DialogKeys, KeysThatMoveNothingAreLeftToTheGame) {
    namespace Vk = platform::Vk;
    dialog.RequestFocus(dialog.GetControl(2));
    // Home is in this list because a button has the focus; a focused slider would take it.
    for (int vk : {Vk::Return, Vk::Escape, Vk::F5, Vk::Home}) {
        EXPECT_FALSE(Press(dialog, KeyDown, vk)) << vk;
        EXPECT_EQ(FocusedId(), 2);
    }
    EXPECT_FALSE(Press(dialog, KeyUp, Vk::Down)) << "only a key going down moves the focus";
    EXPECT_EQ(FocusedId(), 2);
    EXPECT_TRUE(events.empty());
}

TEST_F(DialogKeys, FocusedSliderAnswersItsKeys) {
    namespace Vk = platform::Vk;
    // Arrows change the value by 1. The rows fit a page step of a tenth of the range but at least
    // 1: 5 for 0 to 50, 20 for -100 to 100, and 1 for 10 to 15. Results stop at the ends, so 48
    // plus 5 gives 50.
    const struct {
        int min, max, value;
        int vk;
        int want; // the value afterwards; an event is expected when it changed
    } cases[] = {
        {0, 50, 20, Vk::Left, 19},      {0, 50, 20, Vk::Down, 19},      {0, 50, 20, Vk::Right, 21},
        {0, 50, 20, Vk::Up, 21},        {0, 50, 20, Vk::Home, 0},       {0, 50, 20, Vk::End, 50},
        {0, 50, 20, Vk::PageUp, 25},    {0, 50, 20, Vk::PageDown, 15},  {0, 50, 50, Vk::Right, 50},
        {0, 50, 48, Vk::PageUp, 50},    {0, 50, 0, Vk::Left, 0},        {0, 50, 3, Vk::PageDown, 0},
        {0, 50, 0, Vk::Home, 0},        {10, 15, 12, Vk::PageUp, 13},   {10, 15, 12, Vk::PageDown, 11},
        {-100, 100, 0, Vk::PageUp, 20}, {-100, 100, 0, Vk::Home, -100},
    };
    for (const auto& c : cases) {
        platform::Dialog d;
        std::vector<Event> seen;
        d.Init(nullptr, false, "");
        d.SetCallback(Record, &seen);
        platform::Slider* slider = nullptr;
        d.AddSlider(7, 0, 0, 200, 20, c.min, c.max, c.value, false, &slider);
        d.RequestFocus(slider);
        // The key counts as used even at the end of the range, where the value stays put and no
        // event is sent.
        EXPECT_TRUE(Press(d, KeyDown, c.vk)) << c.value << " key " << c.vk;
        EXPECT_EQ(slider->GetValue(), c.want) << c.value << " key " << c.vk;
        std::vector<Event> want;
        if (c.want != c.value) {
            want.push_back({platform::GuiEvent::SliderValueChanged, 7});
        }
        EXPECT_EQ(seen, want) << c.value << " key " << c.vk;
        EXPECT_EQ(d.FocusedControl(), slider) << "the arrows move the value, not the focus";
    }
}

TEST_F(DialogKeys, SliderIgnoresKeysGoingUpAndTabMovesOn) {
    namespace Vk = platform::Vk;
    platform::Slider* slider = dialog.GetSlider(3);
    dialog.RequestFocus(slider);
    EXPECT_FALSE(Press(dialog, KeyUp, Vk::Right));
    EXPECT_EQ(slider->GetValue(), 20);
    // Tab is not one of the slider's own keys, so it reaches the dialog's focus handling and
    // leaves the value at 20.
    EXPECT_TRUE(Press(dialog, KeyDown, Vk::Tab));
    EXPECT_EQ(FocusedId(), 4);
    EXPECT_EQ(slider->GetValue(), 20);
    EXPECT_TRUE(events.empty());
}

} // namespace
