// The play screen's image overlays: the panel in the lower left with the selected weapon's
// icon and a ten-step health gauge, and on the first level the tutorial pages (F1) and a
// fading hint that points to them, each shown near places of that level. One sprite per
// element; the images belong to the texture cache.
#pragma once

#include "platform/Color.h"
#include "platform/DevicePart.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

#include <array>
#include <memory>

namespace render {
class TextureCache;
}

namespace shell {

class Game;

class Hud : public platform::DevicePart {
  public:
    // Images modulated by these colours; they are drawn for them.
    static constexpr platform::Color IconColor = platform::MakeArgb(255, 225, 255, 40);
    static constexpr platform::Color GaugeColor = platform::MakeArgb(255, 40, 255, 40);
    static constexpr platform::Color SkinColor = platform::MakeArgb(255, 225, 40, 0);
    static constexpr platform::Color PageColor = platform::MakeArgb(255, 255, 40, 40);
    // Where the pages and the hint show on the first level: within 10 units of a page's point,
    // within the square root of 300 of a hint's.
    static constexpr std::array<platform::Vec3, 2> PagePoints{platform::Vec3{15.5f, 20.9f, -22.3f},
                                                              platform::Vec3{6.2f, 20.9f, 2.0f}};
    static constexpr std::array<platform::Vec3, 2> HintPoints{platform::Vec3{-24.4f, 20.8f, -24.1f},
                                                              platform::Vec3{-0.1f, 20.9f, -13.4f}};

    // Reads the player, the level index and the tutorial switch of this game.
    Hud(const Game& game, render::TextureCache& textures);

    platform::Result Create(platform::Device& device) override;
    // Loads the images and lays the elements out for the back buffer.
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override;
    void Destroy() override;
    // Nothing without a player in the current World.
    void Render(platform::Device& device, double time, float elapsed) override;

    const platform::Vec3& PanelPosition() const { return panelPosition; }
    const platform::Vec3& PagePosition() const { return pagePosition; }
    // The tutorial pages' size on the screen as a part of their own (1 in a window that holds
    // them whole).
    float PageScale() const { return pageScale; }
    const platform::Vec3& HintPosition() const { return hintPosition; }
    // The gauge image drawn last; null until the player's health first reached 10.
    platform::Texture* GaugeImage() const { return gaugeStep >= 1 ? gaugeImages[gaugeStep - 1] : nullptr; }
    // Whether the last page drawn for its point was in reach.
    bool PageVisible() const { return pageVisible; }

  private:
    enum Element { BombIcon, LaserIcon, Gauge, Skin, Pages, Hint, ElementCount };

    void Draw(Element element, platform::Texture* image, const platform::Vec3& at, platform::Color color);
    void DrawHint();

    const Game& game;
    render::TextureCache& textures;
    std::array<std::unique_ptr<platform::Sprite>, ElementCount> sprites;

    platform::Texture* bombIcon = nullptr;
    platform::Texture* laserIcon = nullptr;
    std::array<platform::Texture*, 10> gaugeImages{};
    platform::Texture* skin = nullptr;
    std::array<platform::Texture*, 2> pages{};
    platform::Texture* hint = nullptr;

    int gaugeStep = 0; // 1..10 as last drawn, 0 before; kept across levels and resets
    bool pageVisible = false;
    // The hint's fade: its alpha is 255 - pulse, pulse moving by 5 a draw between 0 and 255.
    int pulse = 0;
    int pulseStep = 1;

    int width = 0;
    int height = 0;
    platform::Vec3 panelPosition;
    platform::Vec3 pagePosition;
    float pageScale = 1;
    static constexpr float PageWidth = 1024, PageHeight = 480; // the pages' images
    platform::Vec3 hintPosition;
};

} // namespace shell
