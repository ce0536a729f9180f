/*
 * Builds the game's menu dialogs, turns keys, mouse and gamepad into actions on them, and draws
 * the arrow cursor. Layout makes every control anew for the window's size, and the controls report
 * through OnGuiEvent to OnControl, which switches dialogs, calls the game or notes a choice.
 * activeDialog picks the dialog that is drawn and gets the input. The choices gather in chosen,
 * which OpenOptions fills from the saved settings and CloseOptions hands back to the game. While
 * waiting holds an action, keys and mouse buttons go to TakeKeyForAction before any dialog sees
 * them.
 */
#include "Menus.h"

#include "DialogFrame.h"
#include "Game.h"
#include "SoundSystem.h"

#include "platform/Framework.h"
#include "platform/Keys.h"
#include "platform/Pad.h"
#include "platform/ScreenVertex.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace shell {

namespace {

// In design pixels; Layout scales it to the window once and gives the result to every control.
constexpr int ControlHeight = 42;
const char* const controlTexture = "textures\\hud2.png";
constexpr int CursorVertices = 9;

// One entry of the credits: the role stands at y and the names 32 below it, as two labels that
// share the id.
struct CreditLine {
    int id;
    const char* role;
    int y;
    const char* names;
};
// Design y from the top of the credits.
const CreditLine credits[] = {
    {13, "AI", 70, "Veltrane team: turrets, guards and their drones"},
    {14, "Physics", 172, "Veltrane team: bombs, gravity beam and collisions"},
    {15, "Networking", 274, "Veltrane team: none needed, this city plays offline"},
    {16, "Graphics", 376, "Veltrane team: renderer, effects and screens"},
    {17, "Input and levels", 478, "Veltrane team: controls, csg and the three levels"},
};

} // namespace

Menus::Menus(Game& game) : game(game) {}

// The result is Ok whether or not the cursor's buffer was made; DrawCursor leaves the arrow out
// when there is none. The buffer is in the managed pool, so Lost and Reset need not touch it and
// only Destroy lets it go.
platform::Result Menus::Create(platform::Device& device) {
    resources.OnCreateDevice(device);
    cursorBuffer = device.CreateVertexBuffer(CursorVertices * sizeof(platform::ScreenVertex), 0,
                                             platform::ScreenVertexFvf, platform::Pool::Managed);
    return platform::Result::Ok;
}

// Layout has to come first: it gives the dialogs their fonts for the new size, and only then are
// those of the old size unused and can be released.
void Menus::Reset(platform::Device&, const platform::BackBufferDesc& desc) {
    Layout(desc);
    // The font of the new size is made now, the one of the size before goes.
    resources.ReleaseUnusedFonts();
    dialogs[0].DialogFont();
    resources.OnResetDevice();
}

void Menus::Lost() {
    resources.OnLostDevice();
}

void Menus::Destroy() {
    resources.OnDestroyDevice();
    cursorBuffer.reset();
}

// The cursor is drawn after the dialog so that it lies on top of it.
void Menus::Render(platform::Device& device, double, float elapsed) {
    dialogs[activeDialog].OnRender(elapsed);
    DrawCursor(device);
}

// Returns true when the message was used up here. The order is the awaited key, then the shared
// dialog resources, then the dialog on show.
bool Menus::MsgProc(const platform::WindowMessage& msg, bool menuTakesInput) {
    // Comes before the dialogs because Return is the hot key of the Back button there, and a click
    // would press a control; both must reach the awaited action instead.
    if (menuTakesInput && waiting && activeDialog == ControlsDialog && TakeKeyForAction(msg)) {
        return true;
    }
    // The resources see the message even when the menu takes no input; only the dialog is shut out
    // then.
    bool handled = resources.MsgProc(msg);
    if (!handled && menuTakesInput) {
        handled = dialogs[activeDialog].MsgProc(msg);
    }
    return handled;
}

// Runs at each Reset and builds everything from design coordinates, so a control's state has to
// come back from members such as chosen and pauseNote. With a design width of 1024, c is 387 and d
// is 112.
void Menus::Layout(const platform::BackBufferDesc& desc) {
    DialogFrame frame(desc);
    // Design pixels: a 1024 x 768 window's. c is the left of the 250-pixel column centred in it,
    // d that of the 800-pixel credits.
    const int c = (DialogFrame::DesignWidth - 250) / 2, d = (DialogFrame::DesignWidth - 800) / 2;
    const int height = frame.Length(ControlHeight);
    for (auto& dialog : dialogs) {
        dialog.Init(&resources, true, controlTexture);
        // The dialogs keep this pointer and hand it back to OnGuiEvent, so the Menus object must
        // stay at its address as long as they can report.
        dialog.SetCallback(&Menus::OnGuiEvent, this);
        // Without this, each new layout would add a second set of controls on top of the first.
        dialog.RemoveAllControls();
        dialog.SetFont(0, "comic sans ms bold", frame.Length(36), 400);
    }
    // These helpers take design pixels and scale them through the frame, so they follow the last
    // AnchorToFrame or CentreDialog call. A hot key of 0 means none.
    auto button = [&](platform::Dialog& dialog, int id, const char* text, int x, int y, int width,
                      int hotKey = 0) {
        dialog.AddButton(id, text, frame.X(x), frame.Y(y), frame.Length(width), height, hotKey);
    };
    auto label = [&](platform::Dialog& dialog, int id, const char* text, int x, int y, int width) {
        dialog.AddStatic(id, text, frame.X(x), frame.Y(y), frame.Length(width), height);
    };
    auto slider = [&](platform::Dialog& dialog, int id, int x, int y, int width, int min, int max,
                      int value) {
        dialog.AddSlider(id, frame.X(x), frame.Y(y), frame.Length(width), height, min, max, value);
    };
    auto checkBox = [&](platform::Dialog& dialog, int id, const char* text, int x, int y, int width) {
        dialog.AddCheckBox(id, text, frame.X(x), frame.Y(y), frame.Length(width), height);
    };

    // The main menu stands on the title picture's dark lower part, where the picture puts it.
    frame.AnchorToFrame();
    platform::Dialog& main = dialogs[0];
    // 768 - 298 puts the first button at 470. The four stand 70 apart, so the last begins at 680
    // and ends at 722, inside the 768.
    const int mainTop = DialogFrame::DesignHeight - 298;
    button(main, 1, "Single Player", c, mainTop, 250, platform::Vk::Return);
    button(main, 2, "Credits", c, mainTop + 70, 250);
    button(main, 3, "Options", c, mainTop + 140, 250);
    button(main, 4, "Quit", c, mainTop + 210, 250);

    // Every other dialog stands in the middle of the window.
    platform::Dialog& setup = dialogs[1];
    // The height is the y of the lowest control plus its own height, here 452 + 42 = 494, and y
    // counts from the dialog's top. A row added at the bottom of this or another centred dialog
    // needs a new number here.
    frame.CentreDialog(494);
    label(setup, 5, "Single Player Setup", c, 0, 250);
    label(setup, 8, "Level", c, 140, 250);
    // The slider's 0 to 2 are level indexes, and a new layout puts it back to 0; SetLevelSlider
    // moves it to another level together with its number.
    slider(setup, LevelSliderId, c, 172, 250, 0, 2, 0);
    // The slider alone does not say which level it points at.
    label(setup, LevelNumberId, "1", c + 260, 172, 40);
    button(setup, 10, "Start", c, 382, 250, platform::Vk::Return);
    button(setup, 11, "Back", c, 452, 250);

    platform::Dialog& credit = dialogs[2];
    frame.CentreDialog(692);
    label(credit, 12, "Credits", d, 0, 800);
    for (const auto& line : credits) {
        label(credit, line.id, line.role, d, line.y, 800);
        label(credit, line.id, line.names, d, line.y + 32, 800);
    }
    button(credit, 18, "Back", c, 650, 250, platform::Vk::Return);

    // Two columns, each slider under its name with its number beside it: the sound, the mouse and
    // the window on the left, the view on the right; Controls and Back below them.
    platform::Dialog& options = dialogs[3];
    frame.CentreDialog(522);
    // The columns are even about the middle: the left one begins at 162, and the right one's
    // numbers end at 542 + 260 + 60 = 862, which is 1024 - 162.
    const int left = 162, right = 542;
    label(options, 19, "Options", c, 0, 250);
    label(options, 20, "Volume", left, 70, 250);
    slider(options, VolumeSliderId, left, 102, 250, 0, 100, 80);
    label(options, VolumeNumberId, "80", left + 260, 102, 60);
    label(options, 31, "Mouse sensitivity", left, 170, 250);
    // Tenths: 1 is 0.1, 100 is 10.
    slider(options, SensitivitySliderId, left, 202, 250, 1, 100, 10);
    label(options, SensitivityNumberId, "1.0", left + 260, 202, 60);
    checkBox(options, InvertMouseId, "Invert mouse", left, 270, 250);
    checkBox(options, FullScreenId, "Full screen", left, 330, 250);
    label(options, 39, "Field of view", right, 70, 250);
    slider(options, FieldOfViewSliderId, right, 102, 250, Settings::MinFieldOfView, Settings::MaxFieldOfView,
           90);
    label(options, FieldOfViewNumberId, "90", right + 260, 102, 60);
    label(options, 49, "Gamepad look", right, 170, 250);
    slider(options, PadSensitivitySliderId, right, 202, 250, 1, 100, 10); // tenths, as the mouse's
    label(options, PadSensitivityNumberId, "1.0", right + 260, 202, 60);
    label(options, 63, "Gamepad dead zone", right, 270, 250);
    slider(options, PadDeadZoneSliderId, right, 302, 250, 0, Settings::MaxPadDeadZone,
           Settings::DefaultPadDeadZone);
    label(options, PadDeadZoneNumberId, "15%", right + 260, 302, 60);
    button(options, ControlsId, "Controls", c, 410, 250);
    button(options, OptionsBackId, "Back", c, 480, 250, platform::Vk::Return);
    // Puts the chosen values over the starting numbers given above. This matters when the window
    // changes size while the options are open.
    ShowChosenSettings();

    // Two columns of six actions, each a label and the button with its key; a line that says what
    // to do; Defaults and Back side by side. A smaller font, for the longest names.
    platform::Dialog& controls = dialogs[ControlsDialog];
    controls.SetFont(0, "comic sans ms bold", frame.Length(30), 400);
    frame.CentreDialog(532);
    label(controls, ControlsTitleId, "Controls", c, 0, 250);
    // The index in Actions() gives both the place and the ids. Action 7 falls in column 1, row 1,
    // so at x 532 and y 126; OnControl and ShowChosenKeys get from the button's id back to the
    // action by the same index.
    for (std::size_t i = 0; i < Actions().size(); ++i) {
        const int column = static_cast<int>(i) / 6, row = static_cast<int>(i) % 6;
        const int left = 82 + column * 450, y = 70 + row * 56;
        const int id = static_cast<int>(i);
        // AddStatic hands the new label back through this pointer, so that its text can be set
        // against the key button, which begins 10 design pixels after the label ends.
        platform::Static* name = nullptr;
        controls.AddStatic(FirstActionLabelId + id, Actions()[i].label, frame.X(left), frame.Y(y),
                           frame.Length(230), height, false, &name);
        name->SetAlignment(platform::TextFormat::Right);
        button(controls, FirstActionKeyId + id, "", left + 240, y, 170);
    }
    label(controls, ControlsHintId, "", 82, 410, 860);
    button(controls, ControlsDefaultsId, "Defaults", 252, 490, 250);
    button(controls, ControlsBackId, "Back", 522, 490, 250, platform::Vk::Return);
    // A new layout ends the wait for a key. The call below then fills in the key buttons, which
    // were made with empty texts.
    waiting.reset();
    ShowChosenKeys("");

    platform::Dialog& pause = dialogs[PauseDialog];
    frame.CentreDialog(382);
    label(pause, 29, "Paused", c, 0, 250);
    // Why the game paused, when it paused by itself (a controller pulled out).
    label(pause, PauseNoteId, pauseNote.c_str(), 312, 340, 400);
    button(pause, ResumeId, "Resume", c, 70, 250, platform::Vk::Return);
    button(pause, PauseOptionsId, "Options", c, 140, 250);
    button(pause, MainMenuId, "Main Menu", c, 210, 250);
    button(pause, PauseQuitId, "Quit", c, 280, 250);
}

// The dialogs call a plain function, so it is static and gets its object from userContext, the
// pointer given to SetCallback in Layout.
void Menus::OnGuiEvent(unsigned, int controlId, platform::Control* control, void* userContext) {
    static_cast<Menus*>(userContext)->OnControl(controlId, control);
}

// Carries out what a control of any dialog asks for. The ids are shared by all dialogs, so a case
// label must belong to one meaning only.
void Menus::OnControl(int controlId, platform::Control* control) {
    int dialogBefore = activeDialog;
    // Gives 0 when the event comes without a control or from one that is not a slider.
    auto sliderValue = [control] {
        auto* slider = dynamic_cast<platform::Slider*>(control);
        return slider ? slider->GetValue() : 0;
    };
    switch (controlId) {
    // For these two buttons the id is also the index of the dialog they open, so neither can be
    // renumbered alone.
    case 1:
    case 2:
        activeDialog = controlId;
        break;
    case 3:
        OpenOptions();
        break;
    case 4:
    case PauseQuitId:
        if (auto* fw = platform::Framework::Current()) {
            fw->Shutdown(0);
        }
        break;
    case ResumeId:
        game.Play().Resume();
        break;
    case PauseOptionsId:
        OpenOptions();
        break;
    case MainMenuId:
        game.LeavePausedLevel();
        break;
    case LevelSliderId:
        // The game gets the index from 0, while the label beside the slider shows it counted from
        // 1.
        game.SelectLevel(sliderValue());
        ShowLevelNumber(sliderValue());
        game.Trace("level slider " + std::to_string(sliderValue()));
        break;
    case 10:
        game.SetState(GameState::LoadLevel);
        break;
    case 11:
    case 18:
        activeDialog = 0;
        break;
    case OptionsBackId:
        CloseOptions();
        break;
    case ControlsId:
        activeDialog = ControlsDialog;
        waiting.reset();
        ShowChosenKeys("");
        break;
    case ControlsBackId:
        Back();
        break;
    case ControlsDefaultsId:
        // Only the choice changes here; it reaches the game's settings when the options close.
        chosen.bindings = Bindings{};
        waiting.reset();
        game.Trace("controls defaults");
        ShowChosenKeys("The keys are the game's own again.");
        break;
    case VolumeSliderId:
        // The volume is heard at once, 80 on the slider being 0.8 here, and is also noted in
        // chosen so that it is saved when the options close.
        SoundSystem::Get().SetVolume(sliderValue() / 100.0f);
        game.Trace("volume " + std::to_string(sliderValue()));
        chosen.volume = sliderValue();
        ShowChosenSettings();
        break;
    case SensitivitySliderId:
        // The slider counts tenths, so 25 becomes 2.5.
        chosen.mouseSensitivity = static_cast<float>(sliderValue()) / 10.0f;
        ShowChosenSettings();
        break;
    case PadSensitivitySliderId:
        chosen.padSensitivity = static_cast<float>(sliderValue()) / 10.0f;
        ShowChosenSettings();
        break;
    case PadDeadZoneSliderId:
        chosen.padDeadZone = sliderValue();
        ShowChosenSettings();
        break;
    case FieldOfViewSliderId:
        // Seen at once behind the options opened from the pause.
        chosen.fieldOfView = sliderValue();
        game.GetCamera().SetHorizontalFieldOfView(static_cast<float>(sliderValue()));
        ShowChosenSettings();
        break;
    case InvertMouseId:
    case FullScreenId:
        // The conditional picks which of the two settings is written. Full screen is also asked
        // for at once, while the mouse choice waits for the options to close.
        if (auto* box = dynamic_cast<platform::CheckBox*>(control)) {
            (controlId == InvertMouseId ? chosen.invertMouse : chosen.fullscreen) = box->IsChecked();
            if (controlId == FullScreenId) {
                game.RequestFullScreen(box->IsChecked());
            }
        }
        break;
    default:
        // The distance from the first key button's id is the index in Actions(). From here on even
        // a click on another button counts as the awaited key, so no second action can be chosen
        // until this wait ends.
        if (controlId >= FirstActionKeyId && controlId < FirstActionKeyId + ActionCount) {
            waiting = Actions()[controlId - FirstActionKeyId].action;
            ShowChosenKeys(std::string("Press a key or a mouse button for ") + InfoOf(*waiting).label +
                           "; Escape keeps its key.");
        }
        break;
    }
    if (activeDialog != dialogBefore) {
        game.Trace("dialog " + std::to_string(activeDialog));
    }
}

void Menus::OpenOptions() {
    // Starts from a fresh copy, so nothing left over from an earlier visit to the options is saved
    // with this one.
    chosen = game.SavedSettings();
    ShowChosenSettings();
    activeDialog = 3;
}

void Menus::CloseOptions() {
    // The settings only change with what the player did; a window made full screen with F5
    // meanwhile is not a choice made here.
    game.SaveChosenSettings(chosen);
    // The options open from the main menu and from the pause, and Paused() tells which of them to
    // go back to.
    activeDialog = game.Play().Paused() ? PauseDialog : 0;
}

// Goes one dialog up and returns true, or returns false in the main and the pause menu, which have
// none above them, so that the caller can tell.
bool Menus::Back() {
    switch (activeDialog) {
    // Going back from the keys saves nothing yet; the options are next, and closing them saves
    // both.
    case ControlsDialog:
        waiting.reset();
        activeDialog = 3;
        break;
    case 3:
        CloseOptions();
        break;
    case 1:
    case 2:
        activeDialog = 0;
        break;
    default:
        return false;
    }
    game.Trace("dialog " + std::to_string(activeDialog));
    return true;
}

// Sends the dialog a key press and its release as if they came from the keyboard. The scan code
// sits from bit 16 of the message's lparam, and is 0 for a key that KeyByVk does not know; bit 30
// in the release says that the key was down before.
void Menus::StrikeKey(int vk) {
    const platform::KeyInfo* key = platform::KeyByVk(vk);
    const std::int64_t scan = static_cast<std::int64_t>(key ? key->dik : 0) << 16;
    // The dialog that takes the key takes its release too, whatever the key opened meanwhile.
    platform::Dialog& dialog = dialogs[activeDialog];
    dialog.MsgProc({platform::Msg::KeyDown, static_cast<std::uint64_t>(vk), scan});
    dialog.MsgProc({platform::Msg::KeyUp, static_cast<std::uint64_t>(vk), scan | (1LL << 30)});
}

// Returns true when the menu used the button. B passes on the answer of Back, so it is false in
// the main and the pause menu.
bool Menus::PadButton(int button) {
    using platform::PadButton::A, platform::PadButton::B;
    namespace Pad = platform::PadButton;
    // During the wait B gives up as Escape does, and the action keeps its key; the other buttons
    // are swallowed so that they cannot move the focus meanwhile.
    if (waiting) {
        if (button == B) {
            waiting.reset();
            ShowChosenKeys("");
        }
        return true; // a key is awaited, not a pad's button
    }
    switch (button) {
    // Up and down go from control to control, a slider's too; left and right move its thumb.
    case Pad::DpadUp:
        dialogs[activeDialog].MoveFocus(-1);
        return true;
    case Pad::DpadDown:
        dialogs[activeDialog].MoveFocus(+1);
        return true;
    case Pad::DpadLeft:
        StrikeKey(platform::Vk::Left);
        return true;
    case Pad::DpadRight:
        StrikeKey(platform::Vk::Right);
        return true;
    case A:
        // Space presses the control that has the focus. Without a focus Return presses the button
        // that has it as hot key, such as Resume in the pause menu.
        StrikeKey(dialogs[activeDialog].FocusedControl() ? platform::Vk::Space : platform::Vk::Return);
        return true;
    case B:
        return Back();
    default:
        return false;
    }
}

// Makes single presses of the direction pad out of the left stick, whose two axes each remember
// the direction they last pushed.
void Menus::PadAxis(int axis, int value) {
    if (axis != platform::PadAxis::LeftX && axis != platform::PadAxis::LeftY) {
        return;
    }
    // Past half way it pushes; back inside a third of the way it is let go, so that a stick
    // held near half way does not push again and again.
    int& pushed = stickDirection[axis == platform::PadAxis::LeftX ? 0 : 1];
    // Between the two limits the old direction stays. A stick at 17000 pushes (1), at 12000 it
    // still counts as pushed, at 10000 it is let go (0), and another 17000 pushes again. A jump
    // straight to -17000 gives -1 without passing 0.
    const int now = value > 16384 ? 1 : value < -16384 ? -1 : std::abs(value) < 10923 ? 0 : pushed;
    if (now == pushed) {
        return;
    }
    pushed = now;
    // Letting go presses nothing; it only makes the next push possible.
    if (now != 0) {
        namespace Pad = platform::PadButton;
        PadButton(axis == platform::PadAxis::LeftX ? (now < 0 ? Pad::DpadLeft : Pad::DpadRight)
                                                   : (now < 0 ? Pad::DpadUp : Pad::DpadDown));
    }
}

// The text is kept besides being shown, because Layout makes the label anew and reads it from
// there. Before the first layout there is no label, and the text waits for it.
void Menus::SetPauseNote(const std::string& text) {
    pauseNote = text;
    if (platform::Static* note = dialogs[PauseDialog].GetStatic(PauseNoteId)) {
        note->SetText(text);
    }
}

// Writes the key of every action on its button, from the chosen bindings or, without a choice,
// from the default ones. An empty hint brings back the standing instruction.
void Menus::ShowChosenKeys(const std::string& hint) {
    platform::Dialog& controls = dialogs[ControlsDialog];
    const Bindings keys = chosen.bindings.value_or(Bindings{});
    for (std::size_t i = 0; i < Actions().size(); ++i) {
        if (platform::Button* b = controls.GetButton(FirstActionKeyId + static_cast<int>(i))) {
            const Action action = Actions()[i].action;
            // An empty waiting equals no action, so without a wait every button shows its key.
            b->SetText(waiting == action ? "press a key" : DisplayName(keys.Code(action)));
        }
    }
    if (platform::Static* line = controls.GetStatic(ControlsHintId)) {
        line->SetText(hint.empty() ? "Click an action, then press its new key." : hint);
    }
}

// Called only while an action waits. True means the message is used up and must not reach the
// dialog; false lets it pass on.
bool Menus::TakeKeyForAction(const platform::WindowMessage& msg) {
    using platform::Msg::KeyDown, platform::Msg::KeyUp;
    int code = -1;
    switch (msg.id) {
    case KeyDown:
        code = static_cast<int>((msg.lparam >> 16) & 0x3FF);
        break;
    case KeyUp:
        return true; // the release of a key taken, or of one before the wait began
    case platform::Msg::LButtonDown:
        code = platform::Dik::MouseFirst;
        break;
    case platform::Msg::RButtonDown:
        code = platform::Dik::MouseFirst + 1;
        break;
    case platform::Msg::MButtonDown:
        code = platform::Dik::MouseFirst + 2;
        break;
    case platform::Msg::XButtonDown:
        code = platform::Dik::MouseFirst + static_cast<int>(msg.wparam >> 16) - 1;
        break;
    default:
        return false; // the arrow still moves
    }
    // Escape ends the wait and leaves the action's key as it was, so it never becomes a key for an
    // action here.
    if (code == platform::Dik::Escape) {
        waiting.reset();
        ShowChosenKeys("");
        return true;
    }
    // A code that cannot be bound is swallowed and the wait goes on, so the player can simply try
    // another.
    if (Bindings::Bindable(code)) {
        BindChosen(code);
    }
    return true;
}

// Needs waiting to hold an action, which MsgProc has tested. It is cleared before the buttons are
// written again, or this one would go on showing "press a key".
void Menus::BindChosen(int code) {
    const Action action = *waiting;
    waiting.reset();
    // Works on a copy, which starts from the default keys when none were chosen yet, so the first
    // change turns the whole set into a choice.
    Bindings keys = chosen.bindings.value_or(Bindings{});
    std::optional<Action> movedFrom;
    // A code serves one action at a time: Bind reports through movedFrom which action lost it, and
    // the hint below names that action as having no key now.
    keys.Bind(action, code, &movedFrom);
    chosen.bindings = keys;
    game.Trace(std::string(InfoOf(action).settingsKey) + " = " + SettingsName(code));
    ShowChosenKeys(movedFrom ? DisplayName(code) + " was " + InfoOf(*movedFrom).label + "'s key; " +
                                   InfoOf(*movedFrom).label + " has none now."
                             : "");
}

// Writes every value of chosen into the options' controls, with a default for each one not chosen.
// It changes no setting itself, and a control that is not there is passed over.
void Menus::ShowChosenSettings() {
    platform::Dialog& options = dialogs[3];
    // Without a saved volume the slider starts at 80, which is not applied until it is moved.
    const int volume = chosen.volume.value_or(80);
    const float sensitivity = chosen.mouseSensitivity.value_or(1.0f);
    if (platform::Slider* slider = options.GetSlider(VolumeSliderId)) {
        slider->SetValue(volume);
    }
    if (platform::Static* number = options.GetStatic(VolumeNumberId)) {
        number->SetText(std::to_string(volume));
    }
    if (platform::Slider* slider = options.GetSlider(SensitivitySliderId)) {
        // Rounded, because a product just below a whole number would lose a tenth if it were cut;
        // 2.5 puts the thumb at 25.
        slider->SetValue(static_cast<int>(std::lround(sensitivity * 10.0f)));
    }
    if (platform::Static* number = options.GetStatic(SensitivityNumberId)) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(sensitivity));
        number->SetText(text);
    }
    if (platform::CheckBox* box = options.GetCheckBox(InvertMouseId)) {
        box->SetChecked(chosen.invertMouse.value_or(false));
    }
    const float padSensitivity = chosen.padSensitivity.value_or(1.0f);
    if (platform::Slider* slider = options.GetSlider(PadSensitivitySliderId)) {
        slider->SetValue(static_cast<int>(std::lround(padSensitivity * 10.0f)));
    }
    if (platform::Static* number = options.GetStatic(PadSensitivityNumberId)) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(padSensitivity));
        number->SetText(text);
    }
    const int deadZone = chosen.padDeadZone.value_or(Settings::DefaultPadDeadZone);
    if (platform::Slider* slider = options.GetSlider(PadDeadZoneSliderId)) {
        slider->SetValue(deadZone);
    }
    if (platform::Static* number = options.GetStatic(PadDeadZoneNumberId)) {
        number->SetText(std::to_string(deadZone) + "%");
    }
    // Without a choice, the degrees the game's own view spans across this window (which may lie
    // below the slider's range: the thumb then stands at its end).
    const int degrees =
        chosen.fieldOfView.value_or(static_cast<int>(std::lround(game.GetCamera().HorizontalDegrees())));
    if (platform::Slider* slider = options.GetSlider(FieldOfViewSliderId)) {
        slider->SetValue(degrees);
    }
    if (platform::Static* number = options.GetStatic(FieldOfViewNumberId)) {
        number->SetText(std::to_string(degrees));
    }
    if (platform::CheckBox* box = options.GetCheckBox(FullScreenId)) {
        const auto* fw = platform::Framework::Current();
        // With a framework the box shows how the window really stands, since that can change
        // without this box; the saved choice counts only when there is none.
        box->SetChecked(fw ? !fw->IsWindowed() : chosen.fullscreen.value_or(false));
    }
}

void Menus::SetLevelSlider(int value) {
    if (platform::Slider* slider = dialogs[1].GetSlider(LevelSliderId)) {
        slider->SetValue(value);
        // The number is read back from the slider, so the label shows the value the slider took.
        ShowLevelNumber(slider->GetValue());
    }
}

void Menus::ShowLevelNumber(int sliderValue) {
    if (platform::Static* number = dialogs[1].GetStatic(LevelNumberId)) {
        // Levels count from 1 for the player, so index 0 shows as "1".
        number->SetText(std::to_string(sliderValue + 1));
    }
}

void Menus::DrawCursor(platform::Device& device) {
    if (!cursorBuffer) {
        return;
    }
    // The arrow's tip, the first corner, lies exactly on the cursor's position; the other corners
    // are fixed pixel distances from it and do not scale with the window.
    const float x = cursorX, y = cursorY;
    const platform::Color pink = platform::MakeArgb(255, 255, 128, 128);
    // The arrow head is a fan of four triangles from vertex 0, the shaft one of two from vertex 5.
    const float corners[CursorVertices][2] = {{x, y},           {x + 30, y + 18}, {x + 20, y + 24},
                                              {x + 10, y + 28}, {x, y + 32},      {x + 24, y + 54},
                                              {x + 10, y + 28}, {x + 20, y + 24}, {x + 36, y + 48}};
    platform::ScreenVertex v[CursorVertices];
    for (int i = 0; i < CursorVertices; ++i) {
        // The corners are in screen pixels already, so depth 0 and a w of 1 leave them as they
        // are.
        v[i] = {corners[i][0], corners[i][1], 0, 1, pink, 0, 0};
    }
    void* data = nullptr;
    // When the buffer cannot be locked, the arrow is missing for this frame and the menu goes on.
    if (platform::Failed(cursorBuffer->Lock(0, 0, &data))) {
        return;
    }
    std::memcpy(data, v, sizeof v);
    cursorBuffer->Unlock();
    // The dialog drawn before may have left its texture set; without one the arrow shows its plain
    // colour.
    device.SetTexture(0, nullptr);
    device.SetStreamSource(cursorBuffer.get(), 0, sizeof(platform::ScreenVertex));
    device.SetFvf(platform::ScreenVertexFvf);
    device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 4);
    device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 5, 2);
}

} // namespace shell
