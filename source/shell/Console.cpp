/*
 * Collects typed keys in the last of five strings and runs that string as a command on Return.
 * Commands act on the game, the framework or the scene renderer's switches, and the text then
 * moves up into the history. Each rendered frame eases the panel towards open or closed before
 * deciding whether anything of it is in sight.
 */
#include "Console.h"

#include "Game.h"

#include "platform/Framework.h"
#include "platform/Keys.h"
#include "render/SceneRenderer.h"

#include <cmath>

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
    // A text that matches none of these does nothing, but still moves into the history.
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
    // Comes after the comparisons because `text` refers to the input line, which is moved away
    // here. The oldest line is dropped, and the clear gives the moved-from string a known empty
    // value.
    for (int i = 0; i < 4; ++i) {
        lines[i] = std::move(lines[i + 1]);
    }
    lines[4].clear();
}

platform::Result Console::Create(platform::Device& device) {
    font = platform::Font::Create(device, "curier", FontHeight, 0, 400, false);
    // A font that could not be made is not reported here; Render does without the console then.
    return panel.Create(device);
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
    panel.Destroy();
    font.reset();
}

void Console::Render(platform::Device& device, double time, float) {
    float target = open ? 0.0f : ClosedSlide;
    // Opening from -100 gives -90, then -81 on the next frame, so the speed follows the frame
    // rate.
    slide = slide * 0.9f + target * 0.1f;
    if (!font) {
        return;
    }
    const int lineHeight = font->LineHeight();
    const auto height = static_cast<float>(2 * Padding + static_cast<int>(lines.size()) * lineHeight);
    // Closed, the panel and its edge are wholly above the screen.
    const float top = slide / -ClosedSlide * (height + render::ScreenPanel::EdgeWidth);
    // With a height of 180, slide -100 puts top at -182 and this sum at 0, so nothing is drawn. At
    // -99 the sum is 1.82 and a sliver shows.
    if (top + height + render::ScreenPanel::EdgeWidth < 0.5f) {
        return;
    }
    const auto right = static_cast<float>(device.BackBuffer().width - SideInset);
    panel.Draw(device, {static_cast<float>(SideInset), top, right, top + height}, false);
    const int x = SideInset + Padding;
    int y = static_cast<int>(std::lround(top)) + Padding;
    const platform::Color history = platform::MakeArgb(255, 170, 200, 235);
    // Stops before the last line and leaves y at the input line's place.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i, y += lineHeight) {
        font->DrawText(lines[i], platform::Rect{x, y, x + 1, y + 1}, platform::TextFormat::NoClip, history);
    }
    const bool caret = std::fmod(time, 1.0) < 0.5;
    font->DrawText(Prompt + lines.back() + (caret ? Caret : ""), platform::Rect{x, y, x + 1, y + 1},
                   platform::TextFormat::NoClip, platform::MakeArgb(255, 255, 255, 255));
}

} // namespace shell
