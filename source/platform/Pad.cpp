/*
 * Translates between pad axis and button indices and their text names, in both directions over the
 * same two tables. An index is range-checked and used directly; a name is found by a linear scan,
 * and the position where it matches is the index returned.
 */
#include "Pad.h"

namespace platform {

namespace {

// The order must match the PadAxis constants: lefttrigger is entry 4 because LeftTrigger is 4. A
// missing name would still compile and leave a null entry at the end.
constexpr const char* axisNames[PadAxis::Count] = {"leftx",  "lefty",       "rightx",
                                                   "righty", "lefttrigger", "righttrigger"};
// The same rule holds for PadButton: dpup stands at 11, the value of DpadUp.
constexpr const char* buttonNames[PadButton::Count] = {"a",
                                                       "b",
                                                       "x",
                                                       "y",
                                                       "back",
                                                       "guide",
                                                       "start",
                                                       "leftstick",
                                                       "rightstick",
                                                       "leftshoulder",
                                                       "rightshoulder",
                                                       "dpup",
                                                       "dpdown",
                                                       "dpleft",
                                                       "dpright",
                                                       "misc1",
                                                       "paddle1",
                                                       "paddle2",
                                                       "paddle3",
                                                       "paddle4",
                                                       "touchpad"};

// N is deduced from the array, so the scan covers exactly the table passed in. Case counts: "A"
// matches no button, while "a" gives 0.
template <std::size_t N> std::optional<int> Find(const char* const (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

} // namespace

// The index is signed, so both ends are tested: -1 and 6 give null, 5 gives righttrigger.
const char* PadAxisName(int axis) {
    return axis >= 0 && axis < PadAxis::Count ? axisNames[axis] : nullptr;
}

const char* PadButtonName(int button) {
    return button >= 0 && button < PadButton::Count ? buttonNames[button] : nullptr;
}

std::optional<int> PadAxisByName(std::string_view name) {
    return Find(axisNames, name);
}

std::optional<int> PadButtonByName(std::string_view name) {
    return Find(buttonNames, name);
}

} // namespace platform
