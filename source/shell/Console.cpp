#include "Console.h"

#include "Game.h"

#include "platform/Framework.h"
#include "platform/Keys.h"
#include "platform/ScreenVertex.h"
#include "render/SceneRenderer.h"

#include <cstring>

namespace shell {

void Console::Key(int vk) {
    if (!open) {
        return;
    }
    std::string& input = lines[4];
    // Digits and letters have their character as key code.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 'a' && vk <= 'z')) {
        input += static_cast<char>(vk);
    } else if (vk == platform::Vk::Space) {
        input += ' ';
    } else if (vk == platform::Vk::Back) {
        if (!input.empty()) {
            input.pop_back();
        }
    } else if (vk == platform::Vk::Return) {
        Execute();
    }
}

void Console::Execute() {
    const std::string& text = lines[4];
    Game& game = Game::Get();
    game.Trace("console " + text);
    if (text == "QUIT") {
        if (auto* fw = platform::Framework::Current()) {
            fw->Shutdown(0);
        }
    } else if (text == "MENU") {
        game.ReturnToMenu(0);
    } else if (text == "GN") {
        game.SetOrientationMode(0);
    } else if (text == "GA") {
        game.SetOrientationMode(1);
    } else if (text == "FPS") {
        render::SceneRenderer::Get().showFps = !render::SceneRenderer::Get().showFps;
    } else if (text == "POS") {
        render::SceneRenderer::Get().showPosition = !render::SceneRenderer::Get().showPosition;
    }
    for (int i = 0; i < 4; ++i) {
        lines[i] = std::move(lines[i + 1]);
    }
    lines[4].clear();
}

platform::Result Console::Create(platform::Device& device) {
    panel = device.CreateVertexBuffer(4 * sizeof(platform::ScreenVertex), 0, platform::ScreenVertexFvf,
                                      platform::Pool::Managed);
    font = platform::Font::Create(device, "curier", 15, 15, 400, false);
    return panel ? platform::Result::Ok : platform::Result::Fail;
}

void Console::Reset(platform::Device&, const platform::BackBufferDesc&) {
    if (font) {
        font->OnResetDevice();
    }
}

void Console::Lost() {
    if (font) {
        font->OnLostDevice();
    }
}

void Console::Destroy() {
    panel.reset();
    font.reset();
}

void Console::Render(platform::Device& device, double, float) {
    float target = open ? 0.0f : ClosedSlide;
    slide = slide * 0.9f + target * 0.1f;
    if (!panel) {
        return;
    }
    const platform::Color blue = platform::MakeArgb(128, 128, 128, 255);
    const platform::ScreenVertex quad[4] = {{200, slide, 0, 1, blue, 0, 0},
                                            {600, slide, 0, 1, blue, 0, 0},
                                            {600, slide + 100, 0, 1, blue, 0, 0},
                                            {200, slide + 100, 0, 1, blue, 0, 0}};
    void* data = nullptr;
    if (platform::Succeeded(panel->Lock(0, 0, &data, platform::LockFlag::Discard))) {
        std::memcpy(data, quad, sizeof quad);
        panel->Unlock();
    }
    device.SetTexture(0, nullptr);
    device.SetStreamSource(panel.get(), 0, sizeof(platform::ScreenVertex));
    device.SetFvf(platform::ScreenVertexFvf);
    device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 2);
    if (!font) {
        return;
    }
    int y = static_cast<int>(slide);
    for (int i = 0; i < 5; ++i) {
        font->DrawText(lines[i], platform::Rect{200, y + 20 * i, 600, y + 20 * i + 20},
                       platform::TextFormat::NoClip, platform::MakeArgb(255, 255, 255, 255));
    }
}

} // namespace shell
