// The full-screen images: the studio logo, the title (also behind the menus), the win and the
// game-over screens, each drawn over the whole back buffer with one quad. Behind every dialog
// but the main menu the title is dimmed under the panel the dialog's controls stand on.
#pragma once

#include "platform/DevicePart.h"
#include "render/ScreenPanel.h"

#include <memory>

namespace render {
class TextureCache;
}

namespace shell {

class Game;

class Screens : public platform::DevicePart {
  public:
    // The images come from the texture cache, which owns them; the dialogs from the game's menus.
    Screens(Game& game, render::TextureCache& textures);

    platform::Result Create(platform::Device& device) override;
    // Keeps the new back buffer's size, which the images are fitted into.
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override {}
    void Destroy() override;
    // The image of the game's state: logo, title, win, game over, or the title behind the
    // menus (dimmed, with the panel, behind any dialog but the main menu); nothing in any other
    // state.
    void Render(platform::Device& device, double time, float elapsed) override;

    // Draws one image as large as the back buffer holds it, centred, in its own shape
    // (nothing before Create).
    void Draw(platform::Device& device, platform::Texture* texture);

    platform::Texture* Logo() const { return logo; }
    platform::Texture* Title() const { return title; }
    platform::Texture* GameOver() const { return gameOver; }
    platform::Texture* Win() const { return win; }

  private:
    // Sets the quad to the largest centred rectangle of the image's shape.
    void Fit(int imageWidth, int imageHeight);

    Game& game; // read only: not const, as the menus hand out their dialogs only for change
    render::TextureCache& textures;
    std::unique_ptr<platform::VertexBuffer> quad;
    render::ScreenPanel panel;
    platform::Texture* logo = nullptr;
    platform::Texture* title = nullptr;
    platform::Texture* gameOver = nullptr;
    platform::Texture* win = nullptr;
    int width = 0;
    int height = 0;
};

} // namespace shell
