/*
 * Draws the picture that belongs to the game's state with one reused quad. Create makes the quad
 * and fetches the images, Reset only notes the back buffer's size, and each Draw fits the quad
 * anew to its image and that size. The vertex buffer therefore holds just the rectangle of the
 * latest image, and a new size takes effect at the next draw.
 */
#include "Screens.h"

#include "Game.h"

#include "platform/ScreenVertex.h"
#include "render/TextureCache.h"

#include <cmath>
#include <cstring>

namespace shell {

Screens::Screens(Game& game, render::TextureCache& textures) : game(game), textures(textures) {}

platform::Result Screens::Create(platform::Device& device) {
    // The managed pool lets the buffer outlive a device reset, so neither Lost nor Reset has to
    // make it again.
    quad = device.CreateVertexBuffer(4 * sizeof(platform::ScreenVertex), 0, 0, platform::Pool::Managed);
    if (!quad || platform::Failed(panel.Create(device))) {
        return platform::Result::Fail;
    }
    // The images are not tested here, because Draw accepts a null texture; only the quad and the
    // panel can make creation fail.
    logo = textures.LoadTexture("QuorvLogo.png");
    title = textures.LoadTexture("Title.png");
    gameOver = textures.LoadTexture("GameOver.png");
    win = textures.LoadTexture("Win.png");
    return platform::Result::Ok;
}

void Screens::Reset(platform::Device&, const platform::BackBufferDesc& desc) {
    width = desc.width;
    height = desc.height;
}

void Screens::Destroy() {
    quad.reset();
    panel.Destroy();
    // The cache releases the textures themselves.
    logo = title = gameOver = win = nullptr;
}

// An image size of 0 skips the fitting and leaves the whole back buffer as the rectangle, which
// Draw relies on for a missing image.
void Screens::Fit(int imageWidth, int imageHeight) {
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    float x0 = 0, y0 = 0, x1 = w, y1 = h;
    // The image keeps its own shape: bars of the clear colour fill the rest, left and right on
    // a wide window, above and below on a tall one.
    if (imageWidth > 0 && imageHeight > 0 && width > 0 && height > 0) {
        const float aspect = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
        // A 1024 by 768 image in a 1920 by 1080 window is 1440 wide at full height, so it runs
        // from x 240 to 1680. In a 1000 by 1000 window the other branch makes it 750 high, from y
        // 125 to 875.
        if (w > h * aspect) {
            const float fitted = h * aspect;
            x0 = std::round((w - fitted) / 2);
            x1 = x0 + std::round(fitted);
        } else {
            const float fitted = w / aspect;
            y0 = std::round((h - fitted) / 2);
            y1 = y0 + std::round(fitted);
        }
    }
    const platform::Color white = platform::MakeArgb(255, 255, 255, 255);
    // The corners go round the rectangle from the top left, as the triangle fan in Draw needs: its
    // two triangles are corners 0, 1, 2 and 0, 2, 3. Another order would fold the quad.
    const platform::ScreenVertex corners[4] = {{x0, y0, 0, 1, white, 0, 0},
                                               {x1, y0, 0, 1, white, 1, 0},
                                               {x1, y1, 0, 1, white, 1, 1},
                                               {x0, y1, 0, 1, white, 0, 1}};
    void* data = nullptr;
    if (platform::Succeeded(quad->Lock(0, 0, &data))) {
        std::memcpy(data, corners, sizeof corners);
        quad->Unlock();
    }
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
    case GameState::Menu: {
        // The title has to come first, since the panel is laid over what is already drawn.
        Draw(device, title);
        // The main menu's buttons stand on the title itself, in its lower half, which is dark.
        if (const int active = game.GetMenus().ActiveDialog(); active != 0) {
            const platform::BackBufferDesc screen{width, height};
            panel.Draw(device, render::ScreenPanel::Around(game.GetMenus().GetDialog(active), screen), true);
        }
        break;
    }
    default:
        break;
    }
}

void Screens::Draw(platform::Device& device, platform::Texture* texture) {
    if (!quad) {
        return;
    }
    // A missing image draws as a white quad over the whole back buffer.
    Fit(texture ? texture->Width() : 0, texture ? texture->Height() : 0);
    device.SetTexture(0, texture);
    device.SetStreamSource(quad.get(), 0, sizeof(platform::ScreenVertex));
    device.SetFvf(platform::ScreenVertexFvf);
    device.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 2);
    // Unbinding keeps this image off later drawing that sets no texture of its own.
    device.SetTexture(0, nullptr);
}

} // namespace shell
