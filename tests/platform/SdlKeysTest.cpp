// Keys from SDL: the scan code and the virtual-key code each SDL key becomes, and held keys
// whose repeats SDL reports reaching the game as further key events.
#include "platform/backend/SdlKeys.h"
#include "platform/Framework.h"
#include "platform/Keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks the key tables in both directions and the path of key events through a Framework. The
// first table goes from SDL scancode to dik and on to the vk of its KeyInfo; a later loop goes
// back from dik to scancode. The event test puts made-up events in SDL's queue, lets Step take
// them out, and reads the outcome from keyEvents, which the callback fills, and from KeyState. The
// label test changes SDL_VIDEODRIVER for the whole process, so it restores the variable before its
// headless part.
TEST(SdlKeys, ScancodesBecomeThePcScanCodeAndVirtualKeyOfTheirPosition) {
    const struct {
        SDL_Scancode sdl;
        int dik; // 0: a key the game does not know
        // Compared only when dik is not 0, so the 0 in the last four rows is filler. Keys may
        // share a vk while their dik differ: the left and right Shift keys are 42 and 54 but both
        // expect 16.
        int vk;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1, 27},
        {SDL_SCANCODE_1, 2, '1'},
        {SDL_SCANCODE_9, 10, '9'},
        {SDL_SCANCODE_0, 11, '0'},
        {SDL_SCANCODE_MINUS, 12, 189},
        {SDL_SCANCODE_BACKSPACE, 14, 8},
        {SDL_SCANCODE_TAB, 15, 9},
        {SDL_SCANCODE_Q, 16, 'Q'},
        {SDL_SCANCODE_W, 17, 'W'},
        {SDL_SCANCODE_E, 18, 'E'},
        {SDL_SCANCODE_P, 25, 'P'},
        {SDL_SCANCODE_RETURN, 28, 13},
        {SDL_SCANCODE_LCTRL, 29, 17},
        {SDL_SCANCODE_A, 30, 'A'},
        {SDL_SCANCODE_S, 31, 'S'},
        {SDL_SCANCODE_D, 32, 'D'},
        {SDL_SCANCODE_L, 38, 'L'},
        {SDL_SCANCODE_GRAVE, 41, 192},
        {SDL_SCANCODE_LSHIFT, 42, 16},
        {SDL_SCANCODE_BACKSLASH, 43, 220},
        {SDL_SCANCODE_Z, 44, 'Z'},
        {SDL_SCANCODE_M, 50, 'M'},
        {SDL_SCANCODE_SLASH, 53, 191},
        {SDL_SCANCODE_RSHIFT, 54, 16},
        {SDL_SCANCODE_KP_MULTIPLY, 55, 106},
        {SDL_SCANCODE_LALT, 56, 18},
        {SDL_SCANCODE_SPACE, 57, 32},
        {SDL_SCANCODE_CAPSLOCK, 58, 20},
        {SDL_SCANCODE_F1, 59, 112},
        {SDL_SCANCODE_F5, 63, 116},
        {SDL_SCANCODE_F10, 68, 121},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69, 144},
        {SDL_SCANCODE_SCROLLLOCK, 70, 145},
        {SDL_SCANCODE_KP_7, 71, 103},
        {SDL_SCANCODE_KP_MINUS, 74, 109},
        {SDL_SCANCODE_KP_5, 76, 101},
        {SDL_SCANCODE_KP_0, 82, 96},
        {SDL_SCANCODE_KP_PERIOD, 83, 110},
        {SDL_SCANCODE_F11, 87, 122},
        {SDL_SCANCODE_F12, 88, 123},
        {SDL_SCANCODE_KP_ENTER, 156, 13},
        {SDL_SCANCODE_RCTRL, 157, 17},
        {SDL_SCANCODE_KP_DIVIDE, 181, 111},
        {SDL_SCANCODE_RALT, 184, 18},
        {SDL_SCANCODE_HOME, 199, 36},
        {SDL_SCANCODE_UP, 200, 38},
        {SDL_SCANCODE_PAGEUP, 201, 33},
        {SDL_SCANCODE_LEFT, 203, 37},
        {SDL_SCANCODE_RIGHT, 205, 39},
        {SDL_SCANCODE_END, 207, 35},
        {SDL_SCANCODE_DOWN, 208, 40},
        {SDL_SCANCODE_PAGEDOWN, 209, 34},
        {SDL_SCANCODE_INSERT, 210, 45},
        {SDL_SCANCODE_DELETE, 211, 46},
        {SDL_SCANCODE_UNKNOWN, 0, 0},
        {SDL_SCANCODE_PRINTSCREEN, 0, 0},
        {SDL_SCANCODE_F13, 0, 0},
        {SDL_SCANCODE_LGUI, 0, 0},
    };
    for (const auto& c : cases) {
        const char* name = SDL_GetScancodeName(c.sdl);
        int dik = platform::DikFromSdlScancode(c.sdl);
        EXPECT_EQ(dik, c.dik) << name;
        // A key the game does not know has no KeyInfo to compare; for it the 0 checked above is
        // the whole test.
        if (c.dik != 0) {
            const platform::KeyInfo* key = platform::KeyByDik(dik);
            // Ends the test on null, because the next line reads through the pointer.
            ASSERT_NE(key, nullptr) << name;
            EXPECT_EQ(key->vk, c.vk) << name;
        }
    }
}

// At namespace scope so that the callback lambda can append without a capture. Each entry is the
// vk and the direction, such as "8 down"; tests clear it before the events they want to count.
std::vector<std::string> keyEvents;

// Only queues the event: the callback sees nothing until the next Step. A failed ASSERT here
// leaves this helper, not the test that called it.
void PushKey(Uint32 type, SDL_Scancode scancode, bool repeat) {
    // Zeroes the fields that are not set below, such as the window id and the modifiers.
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    // SDL returns 1 for a queued event, 0 for one an event filter dropped, and a negative number
    // on error.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(SdlKeys, HeldKeyRepeatsReachTheKeyboardCallback) {
    keyEvents.clear();
    platform::Framework fw;
    platform::Options o;
    o.headless = false;
    o.width = 64;
    o.height = 64;
    ASSERT_EQ(fw.Init(o), 0);
    platform::Callbacks cb;
    // The third argument is left unnamed and unchecked, so this test holds nothing about its
    // value.
    cb.keyboard = [](int vk, bool down, bool) {
        keyEvents.push_back(std::to_string(vk) + (down ? " down" : " up"));
    };
    fw.SetCallbacks(cb);
    ASSERT_TRUE(fw.CreateAppWindow("Veltrane key test"));
    ASSERT_TRUE(platform::Succeeded(fw.CreateDevice(true, 64, 64)));
    fw.Step(); // whatever the new window reports first

    // Drops whatever the Step above recorded, so the comparison below sees the backspace events
    // alone.
    keyEvents.clear();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, false);
    // These two carry SDL's repeat flag. They must come through as plain "8 down" entries, so one
    // press held for two repeats gives three events.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, true);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, true);
    fw.Step();
    EXPECT_EQ(keyEvents, (std::vector<std::string>{"8 down", "8 down", "8 down"}));
    // KeyState is indexed by dik, not by vk: backspace is 14 here but 8 in the events above.
    EXPECT_TRUE(fw.KeyState()[14]);

    keyEvents.clear();
    PushKey(SDL_KEYUP, SDL_SCANCODE_BACKSPACE, false);
    fw.Step();
    EXPECT_EQ(keyEvents, (std::vector<std::string>{"8 up"}));
    EXPECT_FALSE(fw.KeyState()[14]);
    fw.Shutdown(0);
    // Called after Shutdown, so the loop is expected to come back with 0 instead of running on.
    EXPECT_EQ(fw.MainLoop(), 0);
}

// Walks the dik values from 1 to just below KeyboardCount and skips those without a KeyInfo. Since
// each remaining key must map to a scancode and back to itself, two keys sharing one scancode
// would fail here: the way back can give only one of them.
TEST(SdlKeys, EveryKeyOfTheGameHasItsPositionBack) {
    int keys = 0;
    for (int dik = 1; dik < platform::Dik::KeyboardCount; ++dik) {
        if (!platform::KeyByDik(dik)) {
            continue;
        }
        ++keys;
        const SDL_Scancode scancode = platform::SdlScancodeFromDik(dik);
        EXPECT_NE(scancode, SDL_SCANCODE_UNKNOWN) << platform::KeyByDik(dik)->name;
        EXPECT_EQ(platform::DikFromSdlScancode(scancode), dik) << platform::KeyByDik(dik)->name;
    }
    // Keeps the loop from passing because it skipped nearly everything: at least 91 keys must have
    // been checked.
    EXPECT_GT(keys, 90);
    // 0 is the value for no key, and 255 must be answered the same way.
    EXPECT_EQ(platform::SdlScancodeFromDik(0), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(platform::SdlScancodeFromDik(255), SDL_SCANCODE_UNKNOWN);
}

// SDL's offscreen driver has no keyboard of its own: its keys are named as on a US layout.
TEST(SdlKeys, KeysAreLabelledAsTheKeyboardsLayoutNamesThem) {
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    // Copied because a later setenv may invalidate what getenv returned. From here on the pointer
    // serves only to tell whether the variable was set.
    const std::string driver = saved ? saved : "";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        // The inner scope destroys this framework before the variable is restored and before the
        // headless one is made.
        platform::Framework fw;
        platform::Options o;
        o.headless = false;
        o.width = o.height = 64;
        ASSERT_EQ(fw.Init(o), 0);
        ASSERT_TRUE(fw.CreateAppWindow("Veltrane key label test"));
        namespace Dik = platform::Dik;
        EXPECT_EQ(fw.KeyLabel(Dik::W), "W");
        EXPECT_EQ(fw.KeyLabel(Dik::LShift), "Left Shift");
        EXPECT_EQ(fw.KeyLabel(Dik::Space), "Space");
        EXPECT_EQ(fw.KeyLabel(platform::KeyByName("Up")->dik), "Up");
        EXPECT_EQ(fw.KeyLabel(0), "");
    }
    // A variable that was not set has to be unset again; an empty value would not be the same
    // state.
    if (saved) {
        ::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
    }
    platform::Framework headless;
    platform::Options o;
    o.headless = true;
    ASSERT_EQ(headless.Init(o), 0);
    ASSERT_TRUE(headless.CreateAppWindow("t"));
    EXPECT_EQ(headless.KeyLabel(platform::Dik::W), "") << "without a window system, the game's own names";
}

} // namespace
