// The play screen's 3-D view as a device part: the scene renderer's effects, the camera's
// aspect, and the game font its text lines are written in.
#pragma once

#include "platform/DevicePart.h"
#include "platform/Font.h"

#include <memory>

namespace shell {

class Game;

class PlayView : public platform::DevicePart {
  public:
    explicit PlayView(Game& game);

    platform::Result Create(platform::Device& device) override;
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override;
    void Destroy() override;
    // The scene through the game's camera, with its score and doughnut lines and the level's tally.
    void Render(platform::Device& device, double time, float elapsed) override;

    // Null before creation; a missing face falls back to another.
    platform::Font* GameFont() const { return font.get(); }

  private:
    Game& game;
    std::unique_ptr<platform::Font> font;
};

} // namespace shell
