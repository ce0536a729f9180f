// One input event as the framework dispatches, records and replays it, and the readable
// line format of input scripts:
//   frame 130: key down Return      frame 131: key up Return
//   frame 132: key repeat Backspace (a held key's repeat: one more key event, state unchanged)
//   frame 140: mouse move 400 300   (window position)   frame 141: mouse motion 5 -3 (relative)
//   frame 142: mouse down left      frame 143: mouse up right   (left, right, middle, 4..8)
//   frame 144: wheel 120            frame 150: focus lost        frame 151: focus gained
//   frame 160: window size 1600 900 (asks the window system for a window of that size)
//   frame 170: pad added            frame 171: pad axis leftx -32768   frame 172: pad button a down
//   frame 180: pad button a up      frame 190: pad removed   (a gamepad, by SDL's names of its
//   axes and buttons, see Pad.h; on the SDL backends fed through a virtual joystick)
//   frame 200: quit
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        KeyRepeat,
        MouseMove,
        MouseMotion,
        MouseDown,
        MouseUp,
        Wheel,
        FocusLost,
        FocusGained,
        WindowSize,
        PadAdded,
        PadRemoved,
        PadAxis,
        PadButtonDown,
        PadButtonUp,
        Quit
    };
    Type type = Type::KeyDown;
    int key = 0;    // scan code for key events
    int x = 0;      // window position (MouseMove), relative motion (MouseMotion) or width (WindowSize)
    int y = 0;      // and height
    int button = 0; // 0 left, 1 right, 2 middle, 3..7 further buttons
    int wheel = 0;
    int padControl = 0; // PadAxis: a platform::PadAxis; PadButtonDown/Up: a platform::PadButton
    int padValue = 0;   // PadAxis: -32768..32767 for a stick, 0..32767 for a trigger
    // A pad event that came back from a script's virtual pad: a replay lets it through.
    bool fromScript = false;
};

constexpr bool IsPadEvent(InputEvent::Type t) {
    return t == InputEvent::Type::PadAdded || t == InputEvent::Type::PadRemoved ||
           t == InputEvent::Type::PadAxis || t == InputEvent::Type::PadButtonDown ||
           t == InputEvent::Type::PadButtonUp;
}

struct ScriptedEvent {
    std::uint64_t frame = 0;
    InputEvent event;
};

// Formats one event as a script line, without the line break.
std::string FormatScriptLine(std::uint64_t frame, const InputEvent& e);
// Parses a whole script. On a bad line returns false with "line N: reason" in error.
bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error);

} // namespace platform
