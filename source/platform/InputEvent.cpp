/*
 * Turns input events into script lines and script lines back into events. Formatting chooses the
 * wording from the event's type; parsing reads each line word by word, checks it and appends one
 * ScriptedEvent. Both directions take key and pad names from the same lookup functions, while the
 * other words are spelled out separately on each side, so a change of wording must be made in
 * both. Nothing is kept between calls.
 */
#include "InputEvent.h"

#include "Keys.h"
#include "Pad.h"

#include <optional>
#include <sstream>

namespace platform {

namespace {

// Null for a button without a name tells FormatScriptLine to write its number counted from one, so
// button 3 becomes "4".
const char* ButtonName(int b) {
    switch (b) {
    case 0:
        return "left";
    case 1:
        return "right";
    case 2:
        return "middle";
    default:
        return nullptr;
    }
}

// The reverse of ButtonName and its numbered fallback: "4" gives '4' - '1' = 3, and "8" gives 7.
// The digits 1 to 3 are refused, since those buttons go by name. On false, b is left as it was.
bool ParseButton(const std::string& word, int& b) {
    if (word == "left") {
        b = 0;
    } else if (word == "right") {
        b = 1;
    } else if (word == "middle") {
        b = 2;
    } else if (word.size() == 1 && word[0] >= '4' && word[0] <= '8') {
        b = word[0] - '1';
    } else {
        return false;
    }
    return true;
}

} // namespace

// Writes only the fields that belong to the event's type; fromScript is not part of the line. The
// switch has no default, so a Type without a case here would yield just the "frame N: " prefix.
std::string FormatScriptLine(std::uint64_t frame, const InputEvent& e) {
    std::ostringstream s;
    s << "frame " << frame << ": ";
    switch (e.type) {
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp:
    case InputEvent::Type::KeyRepeat: {
        const KeyInfo* k = KeyByDik(e.key);
        s << "key "
          << (e.type == InputEvent::Type::KeyDown ? "down "
              : e.type == InputEvent::Type::KeyUp ? "up "
                                                  : "repeat ");
        if (k) {
            s << k->name;
        } else {
            s << "#" << e.key;
        }
        break;
    }
    case InputEvent::Type::MouseMove:
        s << "mouse move " << e.x << " " << e.y;
        break;
    case InputEvent::Type::MouseMotion:
        s << "mouse motion " << e.x << " " << e.y;
        break;
    case InputEvent::Type::MouseDown:
    case InputEvent::Type::MouseUp: {
        s << "mouse " << (e.type == InputEvent::Type::MouseDown ? "down " : "up ");
        if (const char* n = ButtonName(e.button)) {
            s << n;
        } else {
            s << (e.button + 1);
        }
        break;
    }
    case InputEvent::Type::Wheel:
        s << "wheel " << e.wheel;
        break;
    case InputEvent::Type::FocusLost:
        s << "focus lost";
        break;
    case InputEvent::Type::FocusGained:
        s << "focus gained";
        break;
    case InputEvent::Type::WindowSize:
        s << "window size " << e.x << " " << e.y;
        break;
    case InputEvent::Type::PadAdded:
        s << "pad added";
        break;
    case InputEvent::Type::PadRemoved:
        s << "pad removed";
        break;
    case InputEvent::Type::PadAxis:
        s << "pad axis " << (PadAxisName(e.padControl) ? PadAxisName(e.padControl) : "?") << " "
          << e.padValue;
        break;
    case InputEvent::Type::PadButtonDown:
    case InputEvent::Type::PadButtonUp:
        s << "pad button " << (PadButtonName(e.padControl) ? PadButtonName(e.padControl) : "?")
          << (e.type == InputEvent::Type::PadButtonDown ? " down" : " up");
        break;
    case InputEvent::Type::Quit:
        s << "quit";
        break;
    }
    return s.str();
}

// Appends to out without clearing it, and stops at the first bad line, so after a failure out
// still holds the events of the lines before it. error is written only on failure. Frame numbers
// are not checked for order; events keep the order of their lines.
bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Captures lineNo by reference, so the message names the line being read at the time of the
    // call. It returns false so that callers can write "return fail(...)".
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // getline removes only the '\n'. With CRLF line ends, a blank line would otherwise hold
        // '\r', pass the blank test below and be reported as an error.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        // A fresh stream for each line keeps one line's end or read error from affecting the next.
        std::istringstream words(line.substr(first));
        std::string w;
        long long frame = -1;
        // Read as a signed number so that "-1" is caught by the range test; an unsigned read would
        // wrap it to a huge frame.
        if (!(words >> w) || w != "frame" || !(words >> frame) || frame < 1) {
            return fail("expected 'frame N:' with N >= 1");
        }
        // The number stops before the colon, and skipping blanks here also accepts "frame 5 :
        // quit". At the end of the line get() returns end-of-file, which fails the test as well.
        words >> std::ws;
        if (words.get() != ':') {
            return fail("expected ':' after the frame number");
        }
        ScriptedEvent se;
        se.frame = static_cast<std::uint64_t>(frame);
        InputEvent& e = se.event;
        std::string what, sub;
        // If nothing follows the colon, what stays empty and ends in the "unknown event" branch.
        words >> what;
        if (what == "key") {
            std::string name;
            if (!(words >> sub >> name) || (sub != "down" && sub != "up" && sub != "repeat")) {
                return fail("expected 'key down NAME', 'key up NAME' or 'key repeat NAME'");
            }
            // The lookup ignores case and takes "Enter" for "Return", so a script may spell a key
            // differently from what FormatScriptLine writes.
            const KeyInfo* k = KeyByName(name);
            if (!k) {
                return fail("unknown key '" + name + "'");
            }
            e.type = sub == "down" ? InputEvent::Type::KeyDown
                     : sub == "up" ? InputEvent::Type::KeyUp
                                   : InputEvent::Type::KeyRepeat;
            e.key = k->dik;
        } else if (what == "mouse") {
            // A missing word leaves sub empty, which matches none of the choices and reaches the
            // last else.
            words >> sub;
            if (sub == "move" || sub == "motion") {
                if (!(words >> e.x >> e.y)) {
                    return fail("expected two numbers after 'mouse " + sub + "'");
                }
                e.type = sub == "move" ? InputEvent::Type::MouseMove : InputEvent::Type::MouseMotion;
            } else if (sub == "down" || sub == "up") {
                std::string b;
                if (!(words >> b) || !ParseButton(b, e.button)) {
                    return fail("expected a mouse button: left, right, middle or 4 to 8");
                }
                e.type = sub == "down" ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            } else {
                return fail("expected 'mouse move', 'mouse motion', 'mouse down' or 'mouse up'");
            }
        } else if (what == "wheel") {
            if (!(words >> e.wheel)) {
                return fail("expected a number after 'wheel'");
            }
            e.type = InputEvent::Type::Wheel;
        } else if (what == "focus") {
            words >> sub;
            if (sub != "lost" && sub != "gained") {
                return fail("expected 'focus lost' or 'focus gained'");
            }
            e.type = sub == "lost" ? InputEvent::Type::FocusLost : InputEvent::Type::FocusGained;
        } else if (what == "window") {
            if (!(words >> sub) || sub != "size" || !(words >> e.x >> e.y) || e.x <= 0 || e.y <= 0) {
                return fail("expected 'window size WIDTH HEIGHT' with positive numbers");
            }
            e.type = InputEvent::Type::WindowSize;
        } else if (what == "pad") {
            words >> sub;
            if (sub == "added" || sub == "removed") {
                e.type = sub == "added" ? InputEvent::Type::PadAdded : InputEvent::Type::PadRemoved;
            } else if (sub == "axis") {
                std::string name;
                // Wider than padValue, so that a number too large for int still reaches the range
                // check and its more exact message.
                long long value = 0;
                // A missing name and an unknown name both become nullopt, so one test covers the
                // two.
                const std::optional<int> axis = words >> name ? PadAxisByName(name) : std::nullopt;
                if (!axis || !(words >> value)) {
                    return fail(
                        "expected 'pad axis NAME VALUE' with NAME leftx, lefty, rightx, righty, lefttrigger "
                        "or righttrigger");
                }
                const bool trigger = *axis == PadAxis::LeftTrigger || *axis == PadAxis::RightTrigger;
                // The lower limit depends on the axis: -1 is accepted for leftx but refused for
                // lefttrigger. The check also makes the later cast to int lossless.
                if (value < (trigger ? 0 : -32768) || value > 32767) {
                    return fail(std::string("a ") +
                                (trigger ? "trigger goes from 0" : "stick goes from -32768") + " to 32767");
                }
                e.type = InputEvent::Type::PadAxis;
                e.padControl = *axis;
                e.padValue = static_cast<int>(value);
            } else if (sub == "button") {
                std::string name, state;
                const std::optional<int> button = words >> name ? PadButtonByName(name) : std::nullopt;
                if (!button || !(words >> state) || (state != "down" && state != "up")) {
                    return fail(
                        "expected 'pad button NAME down' or 'pad button NAME up' with a button's name "
                        "(a, b, x, y, back, start, leftshoulder, dpup, ...)");
                }
                e.type = state == "down" ? InputEvent::Type::PadButtonDown : InputEvent::Type::PadButtonUp;
                e.padControl = *button;
            } else {
                return fail("expected 'pad added', 'pad removed', 'pad axis' or 'pad button'");
            }
        } else if (what == "quit") {
            e.type = InputEvent::Type::Quit;
        } else {
            return fail("unknown event '" + what + "'");
        }
        // A comment may follow the event, as in "frame 5: quit # done". After a name the '#' needs
        // a space before it, because "quit#" is read as one word. A successful read gives at least
        // one character, so rest[0] exists.
        std::string rest;
        if (words >> rest && rest[0] != '#') {
            return fail("unexpected text '" + rest + "'");
        }
        // Reached only after the whole line has passed, so no half-read event gets into out.
        out.push_back(se);
    }
    return true;
}

} // namespace platform
