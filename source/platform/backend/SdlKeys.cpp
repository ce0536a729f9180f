// SDL scan codes to the game's keys, by the names of the key table in Keys.cpp, so that the
// scan-code and virtual-key numbers are written down in one place only.
#include "SdlKeys.h"

#include "platform/Keys.h"

#include <array>
#include <string>

namespace platform {

namespace {

// Pairs one SDL scan code with a key's name. The name is the lookup key for KeyByName, so it must
// be spelled as the key table spells it.
struct NamedScancode {
    SDL_Scancode scancode;
    const char* name;
};

// Letters, digits and F1 to F12 follow each other in SDL's numbering and are added by range.
const NamedScancode namedKeys[] = {
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equals"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
    {SDL_SCANCODE_RETURN, "Return"},
    {SDL_SCANCODE_LCTRL, "LeftControl"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Apostrophe"},
    {SDL_SCANCODE_GRAVE, "Grave"},
    {SDL_SCANCODE_LSHIFT, "LeftShift"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_RSHIFT, "RightShift"},
    {SDL_SCANCODE_KP_MULTIPLY, "KeypadMultiply"},
    {SDL_SCANCODE_LALT, "LeftAlt"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_KP_7, "Keypad7"},
    {SDL_SCANCODE_KP_8, "Keypad8"},
    {SDL_SCANCODE_KP_9, "Keypad9"},
    {SDL_SCANCODE_KP_MINUS, "KeypadMinus"},
    {SDL_SCANCODE_KP_4, "Keypad4"},
    {SDL_SCANCODE_KP_5, "Keypad5"},
    {SDL_SCANCODE_KP_6, "Keypad6"},
    {SDL_SCANCODE_KP_PLUS, "KeypadPlus"},
    {SDL_SCANCODE_KP_1, "Keypad1"},
    {SDL_SCANCODE_KP_2, "Keypad2"},
    {SDL_SCANCODE_KP_3, "Keypad3"},
    {SDL_SCANCODE_KP_0, "Keypad0"},
    {SDL_SCANCODE_KP_PERIOD, "KeypadPeriod"},
    {SDL_SCANCODE_KP_ENTER, "KeypadEnter"},
    {SDL_SCANCODE_RCTRL, "RightControl"},
    {SDL_SCANCODE_KP_DIVIDE, "KeypadDivide"},
    {SDL_SCANCODE_RALT, "RightAlt"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
};

using Table = std::array<int, SDL_NUM_SCANCODES>;

// Stores the key's dik under its SDL scan code. A name that KeyByName does not find leaves the
// entry at 0, which reads as "no such key", so a misspelt name shows up only as a dead key.
void Put(Table& table, SDL_Scancode scancode, const std::string& name) {
    if (const KeyInfo* k = KeyByName(name)) {
        table[scancode] = k->dik;
    }
}

// Starts from a table of zeros, so a scan code that no Put below reaches stays at 0.
Table MakeTable() {
    Table table{};
    for (int i = 0; i < 26; ++i) {
        Put(table, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), std::string(1, static_cast<char>('A' + i)));
    }
    // SDL counts the digit row from 1 to 9, then 0, as the keys sit.
    for (int i = 0; i < 10; ++i) {
        // i = 0 gives "1", i = 8 gives "9", and i = 9 gives 10 % 10, so "0".
        Put(table, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), std::to_string((i + 1) % 10));
    }
    for (int i = 0; i < 12; ++i) {
        Put(table, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), "F" + std::to_string(i + 1));
    }
    for (const auto& k : namedKeys) {
        Put(table, k.scancode, k.name);
    }
    return table;
}

// Built on the first call and shared by both lookups after that. C++ initialises a local static
// once, even if two threads arrive together.
const Table& TheTable() {
    static const Table table = MakeTable();
    return table;
}

} // namespace

int DikFromSdlScancode(SDL_Scancode scancode) {
    // The range check comes before the indexing: a negative code, or one from SDL_NUM_SCANCODES
    // up, gives 0 instead of reading outside the array.
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? TheTable()[scancode] : 0;
}

// Searches the forward table from the lowest scan code up, so if two scan codes held the same dik
// the lower one would be returned. A dik of 0 is not matched, because 0 marks the empty entries.
SDL_Scancode SdlScancodeFromDik(int dik) {
    const Table& table = TheTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == dik && dik != 0) {
            return static_cast<SDL_Scancode>(i);
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

} // namespace platform
