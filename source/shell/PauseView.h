// The pause menu over the frozen play screen: the picture of play dimmed under the menus' panel,
// and on it the menus' pause dialog (or the options opened from it) with the arrow. Draws only
// while the game is paused.
#pragma once

#include "platform/DevicePart.h"
#include "render/ScreenPanel.h"

namespace shell {

class Game;
class Menus;

class PauseView : public platform::DevicePart {
  public:
    PauseView(const Game& game, Menus& menus) : game(game), menus(menus) {}

    platform::Result Create(platform::Device& device) override;
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override {}
    void Destroy() override;
    void Render(platform::Device& device, double time, float elapsed) override;

  private:
    const Game& game;
    Menus& menus;
    render::ScreenPanel panel;
    platform::BackBufferDesc screen;
};

} // namespace shell
