// Dialogs of buttons, statics and sliders sharing one resource manager (control texture,
// fonts). Input arrives as window messages; every user action on a control is reported to
// the dialog's one event callback. Drawn with the control texture's atlas (layout below) and
// the dialog's font 0.
#pragma once

#include "Device.h"
#include "Font.h"
#include "Rect.h"
#include "WindowMessage.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

class Dialog;
class Control;
class QuadBatch;

namespace GuiEvent {
constexpr unsigned ButtonClicked = 0x0101, CheckBoxChanged = 0x0401, SliderValueChanged = 0x0501;
}

using GuiCallback = void (*)(unsigned event, int controlId, Control* control, void* userContext);

class DialogResourceManager {
  public:
    Result OnCreateDevice(Device& device);
    Result OnResetDevice();
    void OnLostDevice();
    void OnDestroyDevice();
    // Messages for every dialog at once; none at present, so it never handles one.
    bool MsgProc(const WindowMessage&) { return false; }

    Device* GetDevice() const { return device; }
    // Looked up through the media search; shared by the dialogs; null when it cannot load.
    Texture* GetTexture(const std::string& file);
    Font* GetFont(const std::string& face, int height, int weight);
    void Register(Dialog* dialog);
    // Releases every font that no registered dialog uses now (the sizes of earlier layouts).
    void ReleaseUnusedFonts();

  private:
    Device* device = nullptr;
    std::map<std::string, std::unique_ptr<Texture>> textures;
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<Font>> fonts;
    std::vector<Dialog*> dialogs;
};

enum class ControlType { Button, Static, Slider, CheckBox };

class Control {
  public:
    Control(ControlType type, int id, std::string text, int x, int y, int w, int h);
    virtual ~Control() = default;

    ControlType Type() const { return type; }
    int Id() const { return id; }
    const std::string& Text() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
    Rect Bounds() const { return {x, y, x + width, y + height}; }
    bool HasFocus() const { return focus; }
    bool IsMouseOver() const { return mouseOver; }
    int HotKey() const { return hotKey; }
    bool IsDefault() const { return isDefault; }

  protected:
    friend class Dialog;
    virtual bool CanHaveFocus() const { return false; }
    // Return true when the message was used.
    virtual bool HandleKeyboard(Dialog&, const WindowMessage&) { return false; }
    virtual bool HandleMouse(Dialog&, const WindowMessage&, int, int) { return false; }
    virtual void Render(Dialog& dialog, QuadBatch& batch) = 0;

    ControlType type;
    int id;
    std::string text;
    int x, y, width, height;
    int hotKey = 0;
    bool isDefault = false;
    bool focus = false;
    bool mouseOver = false;
};

class Button : public Control {
  public:
    Button(int id, std::string text, int x, int y, int w, int h)
        : Control(ControlType::Button, id, text, x, y, w, h) {}
    bool IsPressed() const { return pressed; }

  protected:
    Button(ControlType type, int id, std::string text, int x, int y, int w, int h)
        : Control(type, id, std::move(text), x, y, w, h) {}
    bool CanHaveFocus() const override { return true; }
    bool HandleKeyboard(Dialog& d, const WindowMessage& m) override;
    bool HandleMouse(Dialog& d, const WindowMessage& m, int px, int py) override;
    void Render(Dialog& dialog, QuadBatch& batch) override;
    // A click done (Space released, or the button released over it): the clicked event.
    virtual void Clicked(Dialog& d);

    bool pressed = false;
};

// A box that a click or Space ticks and unticks, its text beside it on the right; each change
// sends CheckBoxChanged.
class CheckBox : public Button {
  public:
    CheckBox(int id, std::string text, int x, int y, int w, int h, bool checked)
        : Button(ControlType::CheckBox, id, std::move(text), x, y, w, h), checked(checked) {}
    bool IsChecked() const { return checked; }
    // Sets the tick without an event.
    void SetChecked(bool c) { checked = c; }

  protected:
    void Render(Dialog& dialog, QuadBatch& batch) override;
    void Clicked(Dialog& d) override;

  private:
    bool checked;
};

class Static : public Control {
  public:
    Static(int id, std::string text, int x, int y, int w, int h)
        : Control(ControlType::Static, id, text, x, y, w, h) {}
    // Where the text stands across the control: TextFormat::Center (the default), Left or Right;
    // it is always centred from top to bottom.
    void SetAlignment(std::uint32_t a) { alignment = a; }

  protected:
    void Render(Dialog& dialog, QuadBatch& batch) override;

  private:
    std::uint32_t alignment = TextFormat::Center;
};

class Slider : public Control {
  public:
    Slider(int id, int x, int y, int w, int h, int min, int max, int value);
    int GetValue() const { return value; }
    // Sets the value (clamped to the range) without an event.
    void SetValue(int v);
    int Min() const { return min; }
    int Max() const { return max; }
    // The thumb's centre in pixels for the current value.
    int ThumbCenterX() const;

  protected:
    bool CanHaveFocus() const override { return true; }
    bool HandleKeyboard(Dialog& d, const WindowMessage& m) override;
    bool HandleMouse(Dialog& d, const WindowMessage& m, int px, int py) override;
    void Render(Dialog& dialog, QuadBatch& batch) override;

  private:
    void SetValueByUser(Dialog& d, int v);
    int ValueAt(int px) const;
    int min, max, value;
    bool dragging = false;
};

class Dialog {
  public:
    Dialog();
    ~Dialog();

    // Atlas rectangles of the control texture, in pixels.
    static constexpr Rect ButtonNormal{0, 0, 256, 48}, ButtonOver{256, 0, 512, 48},
        ButtonPressed{0, 48, 256, 96}, ButtonFocus{256, 48, 512, 96}, SliderTrack{0, 96, 256, 128},
        SliderThumb{256, 96, 304, 144};

    void Init(DialogResourceManager* manager, bool registerDialog, const std::string& controlTextureFile);
    void SetCallback(GuiCallback callback, void* userContext = nullptr);
    void RemoveAllControls();
    void SetFont(int index, const std::string& face, int height, int weight);

    Result AddButton(int id, const std::string& text, int x, int y, int w, int h, int hotKey = 0,
                     bool isDefault = false, Button** created = nullptr);
    Result AddStatic(int id, const std::string& text, int x, int y, int w, int h, bool isDefault = false,
                     Static** created = nullptr);
    Result AddSlider(int id, int x, int y, int w, int h, int min = 0, int max = 100, int value = 50,
                     bool isDefault = false, Slider** created = nullptr);
    Result AddCheckBox(int id, const std::string& text, int x, int y, int w, int h, bool checked = false);

    // The first control with that id (statics may share an id), or null.
    Control* GetControl(int id) const;
    Button* GetButton(int id) const;
    Slider* GetSlider(int id) const;
    CheckBox* GetCheckBox(int id) const;
    Static* GetStatic(int id) const;
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls; }
    Control* FocusedControl() const { return focused; }
    // The focus to the next control that takes it (direction 1) or the one before (-1), round
    // the dialog; to the first (or last) when none has it.
    void MoveFocus(int direction) { FocusStep(direction); }

    // Mouse and keyboard messages; true when the dialog used the message.
    bool MsgProc(const WindowMessage& msg);
    Result OnRender(float elapsed);

    void SendEvent(unsigned event, Control* control);
    void RequestFocus(Control* control);
    Font* DialogFont() const;
    Texture* ControlTexture() const;
    Device* GetDevice() const { return manager ? manager->GetDevice() : nullptr; }

  private:
    friend class DialogResourceManager;
    void FocusStep(int direction);
    Control* ControlAt(int px, int py) const;

    DialogResourceManager* manager = nullptr;
    std::string textureFile;
    std::string fontFace;
    int fontHeight = 0, fontWeight = 0;
    GuiCallback callback = nullptr;
    void* userContext = nullptr;
    std::vector<std::unique_ptr<Control>> controls;
    Control* focused = nullptr;
    Control* captured = nullptr; // the control that took the mouse button down
    std::unique_ptr<QuadBatch> batch;
};

} // namespace platform
