/*
 * Turns SDL controller events into pad events of the framework, and plays a script's pad events
 * into a virtual SDL joystick. Translate keeps the open controllers by instance id and lets only
 * the active one's axes and buttons through. Feed emits nothing itself: what it sets on the
 * virtual joystick comes back through SDL's event queue and Translate, where scriptPadId marks it
 * as the script's. The virtual pad is therefore held twice, as a joystick by Feed and as a
 * controller by Translate.
 */
#include "SdlPads.h"

#include "platform/Pad.h"

#include <algorithm>

namespace platform {

// The game's indices are SDL's own, so that names and values pass through unchanged.
static_assert(PadAxis::LeftX == SDL_CONTROLLER_AXIS_LEFTX &&
              PadAxis::RightTrigger == SDL_CONTROLLER_AXIS_TRIGGERRIGHT &&
              PadAxis::Count == SDL_CONTROLLER_AXIS_MAX);
// Axis and button numbers are copied between SDL's events and padControl without a conversion
// table, so a reordered enum on either side would swap controls.
static_assert(PadButton::A == SDL_CONTROLLER_BUTTON_A && PadButton::Start == SDL_CONTROLLER_BUTTON_START &&
              PadButton::DpadRight == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              PadButton::Touchpad == SDL_CONTROLLER_BUTTON_TOUCHPAD &&
              PadButton::Count == SDL_CONTROLLER_BUTTON_MAX);

namespace {

bool IsTriggerAxis(int axis) {
    return axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
}

// The joystick value whose trigger value SDL's game controller layer gives as `trigger`: it maps
// the joystick's whole range onto the trigger's half in single precision, so the value is the one
// of a few neighbours that comes back exactly.
int JoystickValueOfTrigger(int trigger) {
    auto back = [](int raw) {
        const float part = static_cast<float>(raw + 32768) / 65535.0f;
        return static_cast<int>(part * 32767.0f);
    };
    // Halving drops a bit, so the guess can fall just short. For trigger 1 the guess is -32766,
    // which comes back as 0.99998 cut to 0; the next value, -32765, gives 1.49998 and so 1.
    const int guess = trigger * 2 - 32768;
    for (int raw : {guess, guess + 1, guess + 2, guess - 1}) {
        if (raw >= -32768 && raw <= 32767 && back(raw) == trigger) {
            return raw;
        }
    }
    // Reached for a trigger outside 0 to 32767, which no joystick value can produce. Feed clamps
    // the result: 40000 gives 47232 here and ends as 32767.
    return guess;
}

} // namespace

SdlPads::SdlPads() {
    // If this fails, started stays false: Feed then ignores its events and the destructor does not
    // quit a subsystem that was never started.
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlPads::~SdlPads() {
    // The handles are closed before the subsystem quits, since they belong to it.
    for (auto& [id, controller] : open) {
        SDL_GameControllerClose(controller);
    }
    if (scriptPad) {
        SDL_JoystickClose(scriptPad);
    }
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// Announces the pad with PadAdded, both for a newly plugged pad and for one that takes over after
// a removal.
void SdlPads::MakeActive(SDL_JoystickID id, std::vector<InputEvent>& out) {
    active = id;
    InputEvent e;
    e.type = InputEvent::Type::PadAdded;
    e.fromScript = id == scriptPadId;
    out.push_back(e);
}

void SdlPads::Translate(const SDL_Event& ev, bool focused, std::vector<InputEvent>& out) {
    InputEvent e;
    switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* controller = SDL_GameControllerOpen(ev.cdevice.which)) {
            // In an added event `which` is a device index, which shifts as pads come and go. The
            // instance id stays with the pad and is what the other events carry, so the map uses
            // that.
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (open.count(id)) {
                // Opening an open controller again only raises SDL's reference count, so this
                // close gives back the extra reference and the stored handle stays valid.
                SDL_GameControllerClose(controller); // already open: SDL reports some pads twice
                break;
            }
            open[id] = controller;
            order.push_back(id);
            MakeActive(id, out);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        const auto it = open.find(ev.cdevice.which);
        if (it == open.end()) {
            break;
        }
        SDL_GameControllerClose(it->second);
        open.erase(it);
        // Must come before the takeover below, or order.back() could name the pad just removed.
        order.erase(std::remove(order.begin(), order.end(), ev.cdevice.which), order.end());
        // With pads 3 and 5 open and 5 active, pulling 5 out emits PadRemoved and then PadAdded
        // for 3. Pulling 3 out emits nothing.
        if (ev.cdevice.which == active) {
            e.type = InputEvent::Type::PadRemoved;
            e.fromScript = active == scriptPadId;
            out.push_back(e);
            active = -1;
            // Another pad still plugged in takes over.
            if (!order.empty()) {
                MakeActive(order.back(), out);
            }
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        // The script's pad passes without the focus, so a script also runs while the window is in
        // the background.
        if (ev.caxis.which == active && (focused || active == scriptPadId)) {
            e.type = InputEvent::Type::PadAxis;
            e.padControl = ev.caxis.axis;
            e.padValue = ev.caxis.value;
            e.fromScript = active == scriptPadId;
            out.push_back(e);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (ev.cbutton.which == active && (focused || active == scriptPadId)) {
            e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::PadButtonDown
                                                         : InputEvent::Type::PadButtonUp;
            e.padControl = ev.cbutton.button;
            e.fromScript = active == scriptPadId;
            out.push_back(e);
        }
        break;
    default:
        break;
    }
}

void SdlPads::Feed(const InputEvent& e) {
    if (!started) {
        return;
    }
    switch (e.type) {
    case InputEvent::Type::PadAdded: {
        if (scriptPad) {
            break;
        }
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One bit for each axis: six axes give 0x3F. The button mask is formed the same way.
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = "Veltrane input script's pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        // After a failure scriptPad stays null, so the script's later axis and button events are
        // dropped until another PadAdded tries again.
        scriptPad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (!scriptPad) {
            break;
        }
        scriptPadId = SDL_JoystickInstanceID(scriptPad);
        // A trigger's joystick axis spans the whole range: its lowest end is the trigger let go.
        SDL_JoystickSetVirtualAxis(scriptPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        SDL_JoystickSetVirtualAxis(scriptPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        break;
    }
    case InputEvent::Type::PadRemoved:
        if (scriptPad) {
            SDL_JoystickClose(scriptPad);
            scriptPad = nullptr;
            // Detaching needs the current device index, so the pad is looked up by its instance
            // id. scriptPadId keeps its value afterwards, so that Translate can still mark the
            // removal event as the script's.
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == scriptPadId) {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
            }
        }
        break;
    case InputEvent::Type::PadAxis:
        if (scriptPad && e.padControl >= 0 && e.padControl < PadAxis::Count) {
            // Only triggers are converted; sticks already use the joystick's range. Clamping comes
            // before the cast, as a value such as 40000 would otherwise wrap to a negative one.
            const int value = IsTriggerAxis(e.padControl) ? JoystickValueOfTrigger(e.padValue) : e.padValue;
            SDL_JoystickSetVirtualAxis(scriptPad, e.padControl,
                                       static_cast<Sint16>(std::clamp(value, -32768, 32767)));
        }
        break;
    case InputEvent::Type::PadButtonDown:
    case InputEvent::Type::PadButtonUp:
        if (scriptPad && e.padControl >= 0 && e.padControl < PadButton::Count) {
            SDL_JoystickSetVirtualButton(scriptPad, e.padControl, e.type == InputEvent::Type::PadButtonDown);
        }
        break;
    default:
        break;
    }
}

} // namespace platform
