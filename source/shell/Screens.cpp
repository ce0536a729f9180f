#include "Screens.h"

#include "Game.h"

#include "platform/ScreenVertex.h"
#include "render/TextureCache.h"

#include <cstring>

namespace shell {

Screens::Screens(const Game& game, render::TextureCache& textures) : game(game), textures(textures) {}

platform::Result Screens::Create(platform::Device& device) {
    quad = device.CreateVertexBuffer(4 * sizeof(platform::ScreenVertex), 0, 0, platform::Pool::Managed);
    if (!quad) {
        return platform::Result::Fail;
    }
    logo = textures.LoadTexture("QuorvLogo.png");
    title = textures.LoadTexture("Title.png");
    gameOver = textures.LoadTexture("GameOver.png");
    win = textures.LoadTexture("Win.png");
    return platform::Result::Ok;
}

void Screens::Reset(platform::Device&, const platform::BackBufferDesc& desc) {
    if (!quad) {
        return;
    }
    auto w = static_cast<float>(desc.width), h = static_cast<float>(desc.height);
    const platform::Color white = platform::MakeArgb(255, 255, 255, 255);
    const platform::ScreenVertex corners[4] = {{0, 0, 0, 1, white, 0, 0},
                                               {w, 0, 0, 1, white, 1, 0},
                                               {w, h, 0, 1, white, 1, 1},
                                               {0, h, 0, 1, white, 0, 1}};
    void* data = nullptr;
    if (platform::Succeeded(quad->Lock(0, 0, &data))) {
        std::memcpy(data, corners, sizeof corners);
        quad->Unlock();
    }
}

void Screens::Destroy() {
    quad.reset();
    // The cache releases the textures themselves.
    logo = title = gameOver = win = nullptr;
}

void Screens::Render(platform::Device& device, double, float) {
    switch (game.State()) {
    case GameState::Logo:
        Draw(device, logo);
        break;
    case GameState::Title:
        Draw(device, title);
        break;
    case GameState::Win:
        Draw(device, win);
        break;
    case GameState::GameOver:
        Draw(device, gameOver);
        break;
    case GameState::Menu:
        if (game.GetMenus().ActiveDialog() == 0) {
            Draw(device, title);
        }
        break;
    default:
        break;
    }
}

void Screens::Draw(platform::Device& device, platform::Texture* texture) {
    if (!quad) {
        return;
    }
    device.SetTexture(0, texture);
    device.SetStreamSource(quad.get(), 0, sizeof(platform::ScreenVertex));
    device.SetFvf(platform::ScreenVertexFvf);
    device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 2);
    device.SetTexture(0, nullptr);
}

} // namespace shell
