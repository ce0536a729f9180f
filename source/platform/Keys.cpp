/*
 * Translates between key names, scan codes and virtual-key codes by searching one constant table
 * from the top. The key lookups return a pointer into that table, valid for the whole run, or null
 * when nothing matches. The two input-code functions add mouse buttons to the scan codes, as a
 * separate range starting at Dik::MouseFirst. Table order matters where several keys share a
 * virtual-key code, since the first match wins.
 */
#include "Keys.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace platform {

namespace {

// Letters and digits use their character as virtual-key code; scan codes follow the
// physical layout of a US PC keyboard.
const KeyInfo keys[] = {
    {"Escape", 1, 27},
    {"1", 2, '1'},
    {"2", 3, '2'},
    {"3", 4, '3'},
    {"4", 5, '4'},
    {"5", 6, '5'},
    {"6", 7, '6'},
    {"7", 8, '7'},
    {"8", 9, '8'},
    {"9", 10, '9'},
    {"0", 11, '0'},
    {"Minus", 12, 189},
    {"Equals", 13, 187},
    {"Backspace", 14, 8},
    {"Tab", 15, 9},
    {"Q", 16, 'Q'},
    {"W", 17, 'W'},
    {"E", 18, 'E'},
    {"R", 19, 'R'},
    {"T", 20, 'T'},
    {"Y", 21, 'Y'},
    {"U", 22, 'U'},
    {"I", 23, 'I'},
    {"O", 24, 'O'},
    {"P", 25, 'P'},
    {"LeftBracket", 26, 219},
    {"RightBracket", 27, 221},
    {"Return", 28, 13},
    {"LeftControl", 29, 17},
    {"A", 30, 'A'},
    {"S", 31, 'S'},
    {"D", 32, 'D'},
    {"F", 33, 'F'},
    {"G", 34, 'G'},
    {"H", 35, 'H'},
    {"J", 36, 'J'},
    {"K", 37, 'K'},
    {"L", 38, 'L'},
    {"Semicolon", 39, 186},
    {"Apostrophe", 40, 222},
    {"Grave", 41, 192},
    {"LeftShift", 42, 16},
    {"Backslash", 43, 220},
    {"Z", 44, 'Z'},
    {"X", 45, 'X'},
    {"C", 46, 'C'},
    {"V", 47, 'V'},
    {"B", 48, 'B'},
    {"N", 49, 'N'},
    {"M", 50, 'M'},
    {"Comma", 51, 188},
    {"Period", 52, 190},
    {"Slash", 53, 191},
    {"RightShift", 54, 16},
    {"KeypadMultiply", 55, 106},
    {"LeftAlt", 56, 18},
    {"Space", 57, 32},
    {"CapsLock", 58, 20},
    {"F1", 59, 112},
    {"F2", 60, 113},
    {"F3", 61, 114},
    {"F4", 62, 115},
    {"F5", 63, 116},
    {"F6", 64, 117},
    {"F7", 65, 118},
    {"F8", 66, 119},
    {"F9", 67, 120},
    {"F10", 68, 121},
    {"NumLock", 69, 144},
    {"ScrollLock", 70, 145},
    {"Keypad7", 71, 103},
    {"Keypad8", 72, 104},
    {"Keypad9", 73, 105},
    {"KeypadMinus", 74, 109},
    {"Keypad4", 75, 100},
    {"Keypad5", 76, 101},
    {"Keypad6", 77, 102},
    {"KeypadPlus", 78, 107},
    {"Keypad1", 79, 97},
    {"Keypad2", 80, 98},
    {"Keypad3", 81, 99},
    {"Keypad0", 82, 96},
    {"KeypadPeriod", 83, 110},
    {"F11", 87, 122},
    {"F12", 88, 123},
    {"KeypadEnter", 156, 13},
    {"RightControl", 157, 17},
    {"KeypadDivide", 181, 111},
    {"RightAlt", 184, 18},
    {"Home", 199, 36},
    {"Up", 200, 38},
    {"PageUp", 201, 33},
    {"Left", 203, 37},
    {"Right", 205, 39},
    {"End", 207, 35},
    {"Down", 208, 40},
    {"PageDown", 209, 34},
    {"Insert", 210, 45},
    {"Delete", 211, 46},
};

// Compares without regard to case. The sizes must be compared first, because this form of
// std::equal reads as many characters from b as a has. The casts are needed because tolower is
// undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const KeyInfo* KeyByName(std::string_view name) {
    // "Enter" is only an alias; the entry found, and so the name written back, is "Return".
    if (SameName(name, "Enter")) {
        name = "Return";
    }
    for (const auto& k : keys) {
        if (SameName(k.name, name)) {
            return &k;
        }
    }
    return nullptr;
}

// Scan codes are unique in the table, so left and right variants of a key stay distinct here.
const KeyInfo* KeyByDik(int dik) {
    auto it =
        std::find_if(std::begin(keys), std::end(keys), [dik](const KeyInfo& k) { return k.dik == dik; });
    return it == std::end(keys) ? nullptr : &*it;
}

// Mouse codes are tested first and numbered from one: MouseFirst itself gives "Mouse1". A code
// with no key gives an empty string.
std::string InputCodeName(int code) {
    if (code >= Dik::MouseFirst && code < Dik::MouseFirst + Dik::MouseButtons) {
        return "Mouse" + std::to_string(code - Dik::MouseFirst + 1);
    }
    const KeyInfo* k = code > 0 && code < Dik::KeyboardCount ? KeyByDik(code) : nullptr;
    return k ? k->name : "";
}

std::optional<int> InputCodeByName(std::string_view name) {
    // The length test comes first, so substr and name[5] stay within the name. "Mouse3" gives
    // MouseFirst + 2. A digit beyond the last button falls through to the key names and ends as
    // nullopt.
    if (name.size() == 6 && SameName(name.substr(0, 5), "Mouse") && name[5] >= '1' &&
        name[5] < '1' + Dik::MouseButtons) {
        return Dik::MouseFirst + (name[5] - '1');
    }
    if (const KeyInfo* k = KeyByName(name)) {
        return k->dik;
    }
    return std::nullopt;
}

// Shared codes give the entry listed first: 13 finds Return rather than KeypadEnter, and 16, 17
// and 18 find the left Shift, Control and Alt. Reordering the table would change these results.
const KeyInfo* KeyByVk(int vk) {
    auto it = std::find_if(std::begin(keys), std::end(keys), [vk](const KeyInfo& k) { return k.vk == vk; });
    return it == std::end(keys) ? nullptr : &*it;
}

} // namespace platform
