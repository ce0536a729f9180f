// The menu dialogs (0 main, 1 single-player setup, 2 credits, 3 options, 4 the pause menu,
// 5 the controls, opened from the options), their shared resources, what their controls do, and
// the arrow cursor drawn over them. Only the dialog `ActiveDialog()` is drawn and takes input, and
// only while the game shows the menu or is paused.
#pragma once

#include "Bindings.h"
#include "Settings.h"

#include "platform/DevicePart.h"
#include "platform/Gui.h"
#include "platform/WindowMessage.h"

#include <array>
#include <memory>
#include <optional>

namespace shell {

class Game;

class Menus : public platform::DevicePart {
  public:
    // Control ids the game and tests refer to.
    static constexpr int LevelSliderId = 9, LevelNumberId = 7, VolumeSliderId = 21;
    static constexpr int ResumeId = 25, PauseOptionsId = 26, MainMenuId = 27, PauseQuitId = 28;
    static constexpr int PauseDialog = 4, ControlsDialog = 5;
    static constexpr int VolumeNumberId = 30, SensitivitySliderId = 32, SensitivityNumberId = 33,
                         InvertMouseId = 34, FullScreenId = 35, OptionsBackId = 24, ControlsId = 36,
                         FieldOfViewSliderId = 37, FieldOfViewNumberId = 38, PadSensitivitySliderId = 45,
                         PadSensitivityNumberId = 46, PadDeadZoneSliderId = 47, PadDeadZoneNumberId = 48,
                         PauseNoteId = 44;
    // The controls dialog: a key button and a label for each action, in the order of Actions().
    static constexpr int ControlsTitleId = 40, ControlsHintId = 41, ControlsDefaultsId = 42,
                         ControlsBackId = 43, FirstActionKeyId = 50, FirstActionLabelId = 70;

    // The menus act on this game (its level choice, its state).
    explicit Menus(Game& game);

    platform::Result Create(platform::Device& device) override;
    // Lays the controls out anew for the back buffer: both sliders show their first values.
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override;
    void Destroy() override;
    // The active dialog and the cursor over it.
    void Render(platform::Device& device, double time, float elapsed) override;

    // The resource manager's handling, then the active dialog's when the menu takes input.
    bool MsgProc(const platform::WindowMessage& msg, bool menuTakesInput);
    // Moves the setup dialog's slider (and the number beside it) without a GUI event.
    void SetLevelSlider(int value);
    // Leaves the options for the dialog they were opened from (the main menu or the pause
    // menu), saving what the player changed in them.
    void CloseOptions();
    // What the options show: the saved settings with the player's changes since they opened.
    const Settings& ChosenSettings() const { return chosen; }
    // One step back, as Escape does where the menus take input: out of the controls to the
    // options, out of the options (saving), the setup or the credits to the menu they came
    // from. False where there is no step back (the main menu, the pause menu).
    bool Back();
    // The action whose key the controls dialog waits for (its next key or mouse button binds it,
    // Escape cancels), if any.
    std::optional<Action> WaitingForKey() const { return waiting; }
    // The gamepad where the menus take input: the d-pad's up and down move the focus, its left and
    // right a focused slider's thumb (or the focus), A presses the focused control (or, with none, the dialog's main button), B steps
    // back as Escape does (and cancels a wait for a key). False when the button does nothing here.
    bool PadButton(int button);
    // The left stick as a d-pad: each push past half way moves once.
    void PadAxis(int axis, int value);
    // A line under the pause menu's title ("" for none).
    void SetPauseNote(const std::string& text);

    int ActiveDialog() const { return activeDialog; }
    void ShowDialog(int index) { activeDialog = index; }
    platform::Dialog& GetDialog(int index) { return dialogs[index]; }
    // The arrow's tip in back-buffer pixels.
    void SetCursor(float x, float y) { cursorX = x, cursorY = y; }

  private:
    static void OnGuiEvent(unsigned event, int controlId, platform::Control* control, void* userContext);
    void OnControl(int controlId, platform::Control* control);
    void Layout(const platform::BackBufferDesc& desc);
    void ShowLevelNumber(int sliderValue);
    // Opens the options on the saved settings.
    void OpenOptions();
    // The controls of the options as `chosen` has them (no GUI event), their numbers beside.
    void ShowChosenSettings();
    // The controls dialog: each action's key as `chosen` has it, the one waiting says so.
    void ShowChosenKeys(const std::string& hint);
    // While a key is awaited: the key or button pressed binds it (Escape cancels); true when the
    // message was taken.
    bool TakeKeyForAction(const platform::WindowMessage& msg);
    void BindChosen(int code);
    // A key struck on the active dialog, as the keyboard would strike it.
    void StrikeKey(int vk);
    void DrawCursor(platform::Device& device);

    Game& game;
    int activeDialog = 0; // which dialog shows: 0 main, 1 setup, 2 credits, 3 options, 4 pause
    float cursorX = 0, cursorY = 0;
    platform::DialogResourceManager resources;
    std::array<platform::Dialog, 6> dialogs;
    std::unique_ptr<platform::VertexBuffer> cursorBuffer;
    Settings chosen;
    std::optional<Action> waiting;
    std::array<int, 2> stickDirection{}; // the left stick's x and y pushes: -1, 0 or 1
    std::string pauseNote;
};

} // namespace shell
