// The menu dialogs: their controls and places, what their events do, and the arrow cursor.
#include "Game.h"
#include "SoundSystem.h"

#include "platform/Framework.h"

#include <cstring>

namespace shell {

namespace {

constexpr int ControlHeight = 42;
constexpr int EnterKey = 13;
const char* const controlTexture = "textures\\hud2.png";

struct CreditLine {
    int id;
    const char* role;
    int y;
    const char* names;
};
const CreditLine credits[] = {
    {13, "AI", 140, "Veltrane team: turrets, guards and their drones"},
    {14, "Physics", 242, "Veltrane team: bombs, gravity beam and collisions"},
    {15, "Networking", 344, "Veltrane team: none needed, this city plays offline"},
    {16, "Graphics", 446, "Veltrane team: renderer, effects and screens"},
    {17, "Input and levels", 548, "Veltrane team: controls, csg and the three levels"},
};

struct CursorVertex {
    float x, y, z, rhw;
    platform::Color color;
};
static_assert(sizeof(CursorVertex) == 20);

} // namespace

void Game::LayoutDialogs(const platform::BackBufferDesc& desc) {
    const int w = desc.width, h = desc.height;
    const int c = (w - 250) / 2, d = (w - 800) / 2;
    for (auto& dialog : dialogs) {
        dialog.Init(&dialogResources, true, controlTexture);
        dialog.SetCallback(&Game::OnGuiEvent);
        dialog.RemoveAllControls();
        dialog.SetFont(0, "comic sans ms bold", 36, 400);
    }
    platform::Dialog& main = dialogs[0];
    main.AddButton(1, "Single Player", c, h - 298, 250, ControlHeight, EnterKey);
    main.AddButton(2, "Credits", c, h - 228, 250, ControlHeight);
    main.AddButton(3, "Options", c, h - 158, 250, ControlHeight);
    main.AddButton(4, "Quit", c, h - 88, 250, ControlHeight);

    platform::Dialog& setup = dialogs[1];
    setup.AddStatic(5, "Single Player Setup", c, 70, 250, ControlHeight);
    setup.AddStatic(8, "Level", c, 210, 250, ControlHeight);
    setup.AddSlider(9, c, 242, 250, ControlHeight, 0, 2, 0);
    setup.AddButton(10, "Start", c, 452, 250, ControlHeight, EnterKey);
    setup.AddButton(11, "Back", c, 522, 250, ControlHeight);

    platform::Dialog& credit = dialogs[2];
    credit.AddStatic(12, "Credits", d, 70, 800, ControlHeight);
    for (const auto& line : credits) {
        credit.AddStatic(line.id, line.role, d, line.y, 800, ControlHeight);
        credit.AddStatic(line.id, line.names, d, line.y + 32, 800, ControlHeight);
    }
    credit.AddButton(18, "Back", c, 720, 250, ControlHeight, EnterKey);

    platform::Dialog& options = dialogs[3];
    options.AddStatic(19, "Options", c, 70, 250, ControlHeight);
    options.AddStatic(20, "Volume", c, 210, 250, ControlHeight);
    options.AddSlider(21, c, 242, 250, ControlHeight, 0, 100, 80);
    options.AddButton(24, "Back", c, 452, 250, ControlHeight, EnterKey);
}

void Game::OnGuiEvent(unsigned, int controlId, platform::Control* control, void*) {
    Game& game = Game::Get();
    int dialogBefore = game.activeDialog;
    auto sliderValue = [control] {
        auto* slider = dynamic_cast<platform::Slider*>(control);
        return slider ? slider->GetValue() : 0;
    };
    switch (controlId) {
    case 1:
    case 2:
    case 3:
        game.activeDialog = controlId;
        break;
    case 4:
        if (auto* fw = platform::Framework::Current()) {
            fw->Shutdown(0);
        }
        break;
    case 9:
        game.levelIndex = sliderValue();
        game.Trace("level slider " + std::to_string(game.levelIndex));
        break;
    case 10:
        game.SetState(GameState::LoadLevel);
        break;
    case 11:
    case 18:
    case 24:
        game.activeDialog = 0;
        break;
    case 21:
        SoundSystem::Get().SetVolume(sliderValue() / 100.0f);
        game.Trace("volume " + std::to_string(sliderValue()));
        break;
    default:
        break;
    }
    if (game.activeDialog != dialogBefore) {
        game.Trace("dialog " + std::to_string(game.activeDialog));
    }
}

void Game::SetLevelSlider(int value) {
    if (platform::Slider* slider = dialogs[1].GetSlider(9)) {
        slider->SetValue(value);
    }
}

void Game::DrawCursor(platform::Device& dev) {
    if (!cursorBuffer) {
        return;
    }
    const float x = cursorX, y = cursorY;
    const platform::Color pink = platform::MakeArgb(255, 255, 128, 128);
    const CursorVertex v[9] = {
        {x, y, 0, 1, pink},           {x + 30, y + 18, 0, 1, pink}, {x + 20, y + 24, 0, 1, pink},
        {x + 10, y + 28, 0, 1, pink}, {x, y + 32, 0, 1, pink},      {x + 24, y + 54, 0, 1, pink},
        {x + 10, y + 28, 0, 1, pink}, {x + 20, y + 24, 0, 1, pink}, {x + 36, y + 48, 0, 1, pink}};
    void* data = nullptr;
    if (platform::Failed(cursorBuffer->Lock(0, 0, &data))) {
        return;
    }
    std::memcpy(data, v, sizeof v);
    cursorBuffer->Unlock();
    dev.SetTexture(0, nullptr);
    dev.SetStreamSource(cursorBuffer.get(), 0, sizeof(CursorVertex));
    dev.SetFvf(platform::Fvf::XyzRhw | platform::Fvf::Diffuse);
    dev.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 4);
    dev.DrawPrimitive(platform::PrimitiveType::TriangleFan, 5, 2);
}

} // namespace shell
