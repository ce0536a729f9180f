// Dialog controls: hit testing, focus, hot keys, dragging, and drawing from the atlas.
#include "Gui.h"

#include "Framework.h"
#include "Keys.h"
#include "backend/QuadBatch.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Keeps a dialog's buttons, check boxes, sliders and static texts, turns window messages into GUI
// events for a callback, and draws the controls from one texture. MsgProc passes a message to the
// focused or mouse-holding control, which changes its own state and reports back through
// SendEvent. The resource manager caches textures and fonts by key and loads them on first
// request, so OnCreateDevice has to come before drawing and OnDestroyDevice empties the caches.
// The order of the control list decides drawing, hit testing and focus stepping alike.
const Color textColor = MakeArgb(255, 255, 255, 255);
const Color dimTextColor = MakeArgb(255, 200, 220, 255);

// Texture coordinates are the cell's pixel edges divided by the texture size: a cell from 0 to 64
// in a 256 pixel wide texture spans u from 0.5/256 to 63.5/256. A null texture adds nothing.
void AddAtlasQuad(QuadBatch& batch, const Texture* tex, const Rect& cell, float x0, float y0, float x1,
                  float y1) {
    if (!tex) {
        return;
    }
    float w = static_cast<float>(tex->Width()), h = static_cast<float>(tex->Height());
    // Half a texel inside the cell, so filtering never reaches the neighbouring cell.
    batch.Add(x0, y0, x1, y1, (cell.left + 0.5f) / w, (cell.top + 0.5f) / h, (cell.right - 0.5f) / w,
              (cell.bottom - 0.5f) / h, MakeArgb(255, 255, 255, 255));
}

} // namespace

// ---- resource manager ----

Result DialogResourceManager::OnCreateDevice(Device& d) {
    device = &d;
    return Result::Ok;
}

// Reset and lost are passed on to the cached fonts only; the cached textures are left as they are.
Result DialogResourceManager::OnResetDevice() {
    for (auto& [key, font] : fonts) {
        font->OnResetDevice();
    }
    return Result::Ok;
}

void DialogResourceManager::OnLostDevice() {
    for (auto& [key, font] : fonts) {
        font->OnLostDevice();
    }
}

// Texture and font pointers handed out earlier dangle after this, so callers ask again for each
// drawing. Until the next OnCreateDevice both getters return null.
void DialogResourceManager::OnDestroyDevice() {
    textures.clear();
    fonts.clear();
    device = nullptr;
}

// The cache is keyed by the name as requested, not by the path found. The manager owns the texture
// and the caller gets a plain pointer. A failed search or load is not cached, so the next call
// tries again.
Texture* DialogResourceManager::GetTexture(const std::string& file) {
    if (auto it = textures.find(file); it != textures.end()) {
        return it->second.get();
    }
    if (!device) {
        return nullptr;
    }
    std::string found;
    if (!FindMediaFile(file, found)) {
        return nullptr;
    }
    auto t = device->CreateTextureFromFile(found);
    // Taken before the move below, which leaves t empty.
    Texture* raw = t.get();
    if (t) {
        textures.emplace(file, std::move(t));
    }
    return raw;
}

// One font exists per combination of face, height and weight, shared by the dialogs that ask for
// it. As with textures, a failed creation is retried on the next call.
Font* DialogResourceManager::GetFont(const std::string& face, int height, int weight) {
    auto key = std::make_tuple(face, height, weight);
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second.get();
    }
    if (!device) {
        return nullptr;
    }
    auto f = Font::Create(*device, face, height, 0, weight, false);
    Font* raw = f.get();
    if (f) {
        fonts.emplace(key, std::move(f));
    }
    return raw;
}

// A font stays only while some registered dialog is set to its face, height and weight. Dialogs
// that were not registered do not count, so their fonts go too and are created again at the next
// GetFont.
void DialogResourceManager::ReleaseUnusedFonts() {
    for (auto it = fonts.begin(); it != fonts.end();) {
        const auto& key = it->first;
        const bool used = std::any_of(dialogs.begin(), dialogs.end(), [&key](const Dialog* d) {
            return key == std::make_tuple(d->fontFace, d->fontHeight, d->fontWeight);
        });
        // Erasing returns the next valid iterator, which is why the loop header does not advance.
        it = used ? std::next(it) : fonts.erase(it);
    }
}

void DialogResourceManager::Register(Dialog* dialog) {
    if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end()) {
        dialogs.push_back(dialog);
    }
}

// ---- controls ----

Control::Control(ControlType type, int id, std::string text, int x, int y, int w, int h)
    : type(type), id(id), text(std::move(text)), x(x), y(y), width(w), height(h) {}

// The click comes on release, and only after a press seen here, so holding Space with key repeat
// still clicks once.
bool Button::HandleKeyboard(Dialog& d, const WindowMessage& m) {
    if (m.wparam != static_cast<std::uint64_t>(Vk::Space)) {
        return false;
    }
    if (m.id == Msg::KeyDown) {
        pressed = true;
        return true;
    }
    if (m.id == Msg::KeyUp && pressed) {
        // Cleared before Clicked, because the callback behind it may change the dialog; no member
        // is touched afterwards.
        pressed = false;
        Clicked(d);
        return true;
    }
    return false;
}

// A release outside the button cancels the click but still counts as handled. It arrives here
// because MsgProc keeps sending mouse messages to the control that took the press.
bool Button::HandleMouse(Dialog& d, const WindowMessage& m, int px, int py) {
    bool inside = Bounds().Contains(px, py);
    if (m.id == Msg::LButtonDown && inside) {
        pressed = true;
        d.RequestFocus(this);
        return true;
    }
    if (m.id == Msg::LButtonUp && pressed) {
        pressed = false;
        if (inside) {
            Clicked(d);
        }
        return true;
    }
    return false;
}

void Button::Render(Dialog& dialog, QuadBatch& batch) {
    Texture* tex = dialog.ControlTexture();
    // The first state that holds wins: pressed, then mouse over, then focus.
    const Rect& cell = pressed     ? Dialog::ButtonPressed
                       : mouseOver ? Dialog::ButtonOver
                       : focus     ? Dialog::ButtonFocus
                                   : Dialog::ButtonNormal;
    AddAtlasQuad(batch, tex, cell, float(x), float(y), float(x + width), float(y + height));
    // The quads are flushed before the label so that the text lies on top of them.
    batch.Flush(*dialog.GetDevice(), tex);
    if (Font* font = dialog.DialogFont()) {
        int shift = pressed ? 1 : 0;
        font->DrawText(text, Rect{x + shift, y + shift, x + width + shift, y + height + shift},
                       TextFormat::Center | TextFormat::VCenter | TextFormat::NoClip,
                       mouseOver || focus ? textColor : dimTextColor);
    }
}

void Button::Clicked(Dialog& d) {
    d.SendEvent(GuiEvent::ButtonClicked, this);
}

void CheckBox::Clicked(Dialog& d) {
    // Flipped before the event, so the callback already reads the new state.
    checked = !checked;
    d.SendEvent(GuiEvent::CheckBoxChanged, this);
}

void CheckBox::Render(Dialog& dialog, QuadBatch& batch) {
    Texture* tex = dialog.ControlTexture();
    // A square of the button's look at the left; the slider's thumb inside it is the tick.
    const auto left = float(x), top = float(y), side = float(height);
    AddAtlasQuad(batch, tex, mouseOver || focus ? Dialog::ButtonOver : Dialog::ButtonNormal, left, top,
                 left + side, top + side);
    if (checked) {
        // For a height of 40 the inset is 6, which leaves a tick of 28 by 28.
        const float inset = side * 0.15f;
        AddAtlasQuad(batch, tex, Dialog::SliderThumb, left + inset, top + inset, left + side - inset,
                     top + side - inset);
    }
    batch.Flush(*dialog.GetDevice(), tex);
    if (Font* font = dialog.DialogFont()) {
        // The label starts a third of the height past the box: with x 10 and height 30, at 50.
        font->DrawText(text, Rect{x + height + height / 3, y, x + width, y + height},
                       TextFormat::Left | TextFormat::VCenter | TextFormat::NoClip,
                       mouseOver || focus ? textColor : dimTextColor);
    }
}

void Static::Render(Dialog& dialog, QuadBatch&) {
    if (Font* font = dialog.DialogFont()) {
        font->DrawText(text, Bounds(), alignment | TextFormat::VCenter | TextFormat::NoClip, textColor);
    }
}

// A max below min is raised to min, so min 10 with max 5 gives a slider fixed at 10. The clamps
// elsewhere rely on min not exceeding max.
Slider::Slider(int id, int x, int y, int w, int h, int min, int max, int value)
    : Control(ControlType::Slider, id, "", x, y, w, h), min(min), max(std::max(min, max)), value(min) {
    SetValue(value);
}

// Raises no event, unlike SetValueByUser, so code can set the value without calling itself back.
void Slider::SetValue(int v) {
    value = std::clamp(v, min, max);
}

// The thumb is as wide as the slider is high, so its centre travels width minus height. With x
// 100, width 220, height 20, range 0 to 10 and value 3, that is 100 + 10 + 60 = 170. An empty
// range returns early to avoid dividing by zero.
int Slider::ThumbCenterX() const {
    int travel = width - height;
    if (max == min) {
        return x + height / 2;
    }
    return x + height / 2 + static_cast<int>(std::lround(double(value - min) * travel / (max - min)));
}

// The inverse of ThumbCenterX, rounded to the nearest step: in the same slider, pixel 185 is
// 75/200 of the travel, 3.75, so 4. Pixels beyond either end clamp to min or max.
int Slider::ValueAt(int px) const {
    int travel = width - height;
    if (travel <= 0 || max == min) {
        return min;
    }
    double t = double(px - (x + height / 2)) / travel;
    return std::clamp(min + static_cast<int>(std::lround(t * (max - min))), min, max);
}

// The event is raised only when the clamped value differs, so pushing against an end stays silent.
void Slider::SetValueByUser(Dialog& d, int v) {
    v = std::clamp(v, min, max);
    if (v != value) {
        value = v;
        d.SendEvent(GuiEvent::SliderValueChanged, this);
    }
}

// Arrow keys count as handled even at the ends of the range, which keeps MsgProc from moving the
// focus with them. Tab is not handled here, so it still leaves the slider.
bool Slider::HandleKeyboard(Dialog& d, const WindowMessage& m) {
    if (m.id != Msg::KeyDown) {
        return false;
    }
    // A tenth of the range, at least 1: range 0 to 100 gives 10, range 0 to 5 gives 1.
    int page = std::max(1, (max - min) / 10);
    switch (static_cast<int>(m.wparam)) {
    case Vk::Left:
    case Vk::Down:
        SetValueByUser(d, value - 1);
        return true;
    case Vk::Right:
    case Vk::Up:
        SetValueByUser(d, value + 1);
        return true;
    case Vk::Home:
        SetValueByUser(d, min);
        return true;
    case Vk::End:
        SetValueByUser(d, max);
        return true;
    case Vk::PageUp:
        SetValueByUser(d, value + page);
        return true;
    case Vk::PageDown:
        SetValueByUser(d, value - page);
        return true;
    default:
        return false;
    }
}

// A press makes the thumb jump to the pointer and starts a drag. Moves are then followed without a
// bounds check, so the pointer may leave the slider; the release keeps the value of the last move.
bool Slider::HandleMouse(Dialog& d, const WindowMessage& m, int px, int py) {
    if (m.id == Msg::LButtonDown && Bounds().Contains(px, py)) {
        dragging = true;
        d.RequestFocus(this);
        SetValueByUser(d, ValueAt(px));
        return true;
    }
    if (m.id == Msg::MouseMove && dragging) {
        SetValueByUser(d, ValueAt(px));
        return true;
    }
    if (m.id == Msg::LButtonUp && dragging) {
        dragging = false;
        return true;
    }
    return false;
}

void Slider::Render(Dialog& dialog, QuadBatch& batch) {
    Texture* tex = dialog.ControlTexture();
    float midY = y + height / 2.0f;
    float trackH = height * 32.0f / 48.0f;
    AddAtlasQuad(batch, tex, Dialog::SliderTrack, float(x), midY - trackH / 2, float(x + width),
                 midY + trackH / 2);
    float cx = static_cast<float>(ThumbCenterX());
    // The highlighted thumb grows by a tenth around its centre; the hit area stays the same.
    float s = height * (focus || dragging || mouseOver ? 1.1f : 1.0f);
    AddAtlasQuad(batch, tex, Dialog::SliderThumb, cx - s / 2, midY - s / 2, cx + s / 2, midY + s / 2);
    batch.Flush(*dialog.GetDevice(), tex);
}

// ---- dialog ----

Dialog::Dialog() : batch(std::make_unique<QuadBatch>()) {}

// Defined here, where QuadBatch is a complete type, as deleting the batch requires.
Dialog::~Dialog() = default;

// Loads nothing: the texture is fetched on first use. Registration matters for ReleaseUnusedFonts,
// which spares only fonts of registered dialogs.
void Dialog::Init(DialogResourceManager* mgr, bool registerDialog, const std::string& controlTextureFile) {
    manager = mgr;
    textureFile = controlTextureFile;
    if (registerDialog && manager) {
        manager->Register(this);
    }
}

void Dialog::SetCallback(GuiCallback cb, void* context) {
    callback = cb;
    userContext = context;
}

// Focus and capture point into the control list, so they are cleared before the controls are
// freed.
void Dialog::RemoveAllControls() {
    focused = nullptr;
    captured = nullptr;
    controls.clear();
}

// Only index 0 has an effect; other indexes are ignored.
void Dialog::SetFont(int index, const std::string& face, int height, int weight) {
    if (index == 0) {
        fontFace = face;
        fontHeight = height;
        fontWeight = weight;
    }
}

// Null without a manager or a face name, in which case controls leave out their text.
Font* Dialog::DialogFont() const {
    return manager && !fontFace.empty() ? manager->GetFont(fontFace, fontHeight, fontWeight) : nullptr;
}

Texture* Dialog::ControlTexture() const {
    return manager ? manager->GetTexture(textureFile) : nullptr;
}

// The dialog owns the button, and the pointer stored in created stays valid until the controls are
// removed. Controls added later are drawn over earlier ones and are hit first.
Result Dialog::AddButton(int id, const std::string& text, int x, int y, int w, int h, int hotKey,
                         bool isDefault, Button** created) {
    auto b = std::make_unique<Button>(id, text, x, y, w, h);
    b->hotKey = hotKey;
    b->isDefault = isDefault;
    if (created) {
        *created = b.get();
    }
    controls.push_back(std::move(b));
    return Result::Ok;
}

Result Dialog::AddStatic(int id, const std::string& text, int x, int y, int w, int h, bool isDefault,
                         Static** created) {
    auto s = std::make_unique<Static>(id, text, x, y, w, h);
    s->isDefault = isDefault;
    if (created) {
        *created = s.get();
    }
    controls.push_back(std::move(s));
    return Result::Ok;
}

Result Dialog::AddSlider(int id, int x, int y, int w, int h, int min, int max, int value, bool isDefault,
                         Slider** created) {
    auto s = std::make_unique<Slider>(id, x, y, w, h, min, max, value);
    s->isDefault = isDefault;
    if (created) {
        *created = s.get();
    }
    controls.push_back(std::move(s));
    return Result::Ok;
}

Result Dialog::AddCheckBox(int id, const std::string& text, int x, int y, int w, int h, bool checked) {
    controls.push_back(std::make_unique<CheckBox>(id, text, x, y, w, h, checked));
    return Result::Ok;
}

// With duplicate ids the control added first is returned.
Control* Dialog::GetControl(int id) const {
    for (const auto& c : controls) {
        if (c->id == id) {
            return c.get();
        }
    }
    return nullptr;
}

// The type tag is checked first because static_cast itself checks nothing; an id of another kind
// of control gives null.
Button* Dialog::GetButton(int id) const {
    Control* c = GetControl(id);
    return c && c->type == ControlType::Button ? static_cast<Button*>(c) : nullptr;
}

Slider* Dialog::GetSlider(int id) const {
    Control* c = GetControl(id);
    return c && c->type == ControlType::Slider ? static_cast<Slider*>(c) : nullptr;
}

CheckBox* Dialog::GetCheckBox(int id) const {
    Control* c = GetControl(id);
    return c && c->type == ControlType::CheckBox ? static_cast<CheckBox*>(c) : nullptr;
}

Static* Dialog::GetStatic(int id) const {
    Control* c = GetControl(id);
    return c && c->type == ControlType::Static ? static_cast<Static*>(c) : nullptr;
}

void Dialog::SendEvent(unsigned event, Control* control) {
    if (callback) {
        callback(event, control ? control->id : 0, control, userContext);
    }
}

// At most one control carries the focus flag. Passing null or a control that cannot have focus
// clears the focus.
void Dialog::RequestFocus(Control* control) {
    if (focused == control) {
        return;
    }
    if (focused) {
        focused->focus = false;
    }
    focused = control && control->CanHaveFocus() ? control : nullptr;
    if (focused) {
        focused->focus = true;
    }
}

// Steps through the focusable controls in the order they were added, wrapping at both ends.
// Without a focused control, forward starts at the first and backward at the last.
void Dialog::FocusStep(int direction) {
    std::vector<Control*> focusable;
    for (const auto& c : controls) {
        if (c->CanHaveFocus()) {
            focusable.push_back(c.get());
        }
    }
    if (focusable.empty()) {
        return;
    }
    auto it = std::find(focusable.begin(), focusable.end(), focused);
    int n = static_cast<int>(focusable.size());
    // Adding n keeps the remainder from going negative: of three controls, stepping back from
    // index 0 gives (0 - 1 + 3) % 3 = 2.
    int index = it == focusable.end() ? (direction > 0 ? 0 : n - 1)
                                      : (static_cast<int>(it - focusable.begin()) + direction + n) % n;
    RequestFocus(focusable[index]);
}

// Searches backwards because drawing runs forwards, so the topmost of overlapping controls is
// found.
Control* Dialog::ControlAt(int px, int py) const {
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if ((*it)->Bounds().Contains(px, py)) {
            return it->get();
        }
    }
    return nullptr;
}

// Keys go to the focused control first, then to hot keys, then to focus movement; key releases
// stop after the first stage. The result tells the caller whether the dialog used the message.
bool Dialog::MsgProc(const WindowMessage& msg) {
    switch (msg.id) {
    case Msg::KeyDown:
    case Msg::KeyUp: {
        // Keep the control alive across the callback: the event may rebuild nothing here,
        // but it may switch dialogs, so look no further once something handled the key.
        if (focused && focused->HandleKeyboard(*this, msg)) {
            return true;
        }
        if (msg.id != Msg::KeyDown) {
            return false;
        }
        int vk = static_cast<int>(msg.wparam);
        for (const auto& c : controls) {
            if (c->hotKey != 0 && c->hotKey == vk && c->type == ControlType::Button) {
                RequestFocus(c.get());
                SendEvent(GuiEvent::ButtonClicked, c.get());
                // Leaves at once, since a callback that rebuilt the controls would invalidate this
                // loop.
                return true;
            }
        }
        if (vk == Vk::Down || vk == Vk::Right || vk == Vk::Tab) {
            FocusStep(+1);
            return true;
        }
        if (vk == Vk::Up || vk == Vk::Left) {
            FocusStep(-1);
            return true;
        }
        return false;
    }
    case Msg::MouseMove:
    case Msg::LButtonDown:
    case Msg::LButtonUp: {
        int px = PointParamX(msg.lparam), py = PointParamY(msg.lparam);
        // Hover is updated before the capture check, so it follows the pointer during a drag too.
        if (msg.id == Msg::MouseMove) {
            Control* over = ControlAt(px, py);
            for (const auto& c : controls) {
                c->mouseOver = c.get() == over && c->type != ControlType::Static;
            }
        }
        // The control that took the press gets the mouse messages until the button is released,
        // wherever the pointer is. It is not touched after its handler returns, as the event may
        // have removed it.
        if (captured) {
            Control* c = captured;
            bool used = c->HandleMouse(*this, msg, px, py);
            if (msg.id == Msg::LButtonUp) {
                captured = nullptr;
            }
            return used;
        }
        if (msg.id == Msg::LButtonDown) {
            if (Control* c = ControlAt(px, py)) {
                if (c->HandleMouse(*this, msg, px, py)) {
                    captured = c;
                    return true;
                }
            }
        }
        return false;
    }
    default:
        return false;
    }
}

Result Dialog::OnRender(float) {
    Device* device = GetDevice();
    // Controls dereference the device while rendering, so drawing must not start without one.
    if (!device) {
        return Result::Fail;
    }
    for (const auto& c : controls) {
        c->Render(*this, *batch);
    }
    return Result::Ok;
}

} // namespace platform
