// The pause menu over the frozen play screen: the picture of play dimmed, a panel, and the
// menus' pause dialog (or the options opened from it) with the arrow. Draws only while the game
// is paused.
#pragma once

#include "platform/DevicePart.h"

#include <memory>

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
    static constexpr int QuadCount = 3; // the dimming, the panel's edge, the panel

    const Game& game;
    Menus& menus;
    std::unique_ptr<platform::VertexBuffer> quad;
    int width = 0, height = 0;
};

} // namespace shell
