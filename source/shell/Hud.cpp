/*
 * Draws the overlays of play from the first player's health and weapon and, on the first level,
 * from its distance to fixed points. Create makes one sprite per element, Reset then fetches the
 * images and computes positions from the back buffer's size, and Render draws with both. The fade
 * and the last gauge step are kept between frames, so what is drawn depends on earlier frames too.
 */
#include "Hud.h"

#include "Game.h"
#include "objects/Player.h"
#include "objects/World.h"
#include "render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace shell {

Hud::Hud(const Game& game, render::TextureCache& textures) : game(game), textures(textures) {}

platform::Result Hud::Create(platform::Device& device) {
    for (auto& sprite : sprites) {
        sprite = std::make_unique<platform::Sprite>(device);
    }
    return platform::Result::Ok;
}

void Hud::Reset(platform::Device&, const platform::BackBufferDesc& desc) {
    bombIcon = textures.LoadTexture("H_Bomb.png");
    laserIcon = textures.LoadTexture("H_Laser.png");
    for (std::size_t i = 0; i < gaugeImages.size(); ++i) {
        const std::size_t step = i + 1;
        // The zero keeps two digits in the name: i = 0 loads health01.png, i = 9 loads
        // health10.png.
        gaugeImages[i] = textures.LoadTexture("health" + std::string(step < 10 ? "0" : "") +
                                              std::to_string(step) + ".png");
    }
    skin = textures.LoadTexture("H_skin.png");
    pages = {textures.LoadTexture("tutorial01.png"), textures.LoadTexture("tutorial02.png")};
    hint = textures.LoadTexture("tutorial00.png");
    for (auto& sprite : sprites) {
        if (sprite) {
            sprite->OnResetDevice();
        }
    }
    width = desc.width;
    height = desc.height;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    panelPosition = {20, h - 300, 0};
    // A tutorial page is as large as it is, or smaller to fit a smaller window, and centred.
    pageScale = std::min({1.0f, w / PageWidth, h / PageHeight});
    // Rounded down to whole pixels. In an 800 x 600 window the scale is min(1, 0.78, 1.25) =
    // 0.78125, the page is 800 x 375 and its corner lands at (0, 112).
    pagePosition = {std::floor((w - PageWidth * pageScale) / 2), std::floor((h - PageHeight * pageScale) / 2),
                    0};
    if (sprites[Pages]) {
        sprites[Pages]->SetScale(pageScale);
    }
    hintPosition = {w - 280, h - 75, 0};
}

void Hud::Lost() {
    for (auto& sprite : sprites) {
        if (sprite) {
            sprite->OnLostDevice();
        }
    }
}

void Hud::Destroy() {
    for (auto& sprite : sprites) {
        sprite.reset();
    }
}

// Does nothing before Create or after Destroy, when the element has no sprite.
void Hud::Draw(Element element, platform::Texture* image, const platform::Vec3& at, platform::Color color) {
    platform::Sprite* sprite = sprites[element].get();
    if (!sprite) {
        return;
    }
    sprite->Begin();
    sprite->Draw(image, nullptr, nullptr, &at, color);
    sprite->End();
}

void Hud::DrawHint() {
    // The low byte of ~pulse is 255 - pulse while pulse stays within 0..255.
    const auto alpha = static_cast<std::uint8_t>(~pulse);
    Draw(Hint, hint, hintPosition, platform::MakeArgb(alpha, 255, 255, 40));
    // Pulse climbs 0, 5, ... 255 while the hint fades out, turns there and comes back to 0, 51
    // draws each way. Both ends are multiples of 5, so it never leaves 0..255, which the alpha
    // above relies on. The fade advances per draw, not per second.
    pulse += 5 * pulseStep;
    if (pulse <= 0 || pulse > 254) {
        pulseStep = -pulseStep;
    }
}

void Hud::Render(platform::Device&, double, float) {
    auto& players = *World::Get().Objects(objects::KindPlayer);
    if (players.empty()) {
        return;
    }
    const objects::GameObject& player = *players.front();
    Draw(Skin, skin, panelPosition, SkinColor);
    // The cast gives null if the object is not a Player; the bomb icon then shows, as it does for
    // every weapon but the laser.
    const auto* holder = dynamic_cast<const objects::Player*>(&player);
    const bool laser = holder && holder->CurrentWeaponName() == "Laser";
    Draw(laser ? LaserIcon : BombIcon, laser ? laserIcon : bombIcon, panelPosition, IconColor);

    // Below 10 health the gauge keeps its last step rather than showing an empty one.
    const int step = static_cast<int>(player.health / 10);
    if (step >= 1) {
        // Health 57 gives step 5 and health05.png; health above 100 stays at step 10, the last
        // image.
        gaugeStep = std::min(step, 10);
    }
    if (gaugeStep >= 1) {
        Draw(Gauge, gaugeImages[gaugeStep - 1], {panelPosition.x - 40, panelPosition.y, 0}, GaugeColor);
    }

    // The tutorial's places are the first level's; a level of the player's own has none.
    if (game.LevelNumber() != 0 || game.PlayingLevelFile()) {
        return;
    }
    auto near = [&](const platform::Vec3& point, float squared) {
        return platform::LengthSq(player.position - point) < squared;
    };
    if (game.TutorialShown()) {
        // The two points lie about 26 units apart and each reaches 10, so at most one page is
        // drawn in a frame.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            pageVisible = near(PagePoints[i], 100);
            if (pageVisible) {
                Draw(Pages, pages[i], pagePosition, PageColor);
            }
        }
    } else {
        for (const platform::Vec3& point : HintPoints) {
            if (near(point, 300)) {
                DrawHint();
            }
        }
    }
}

} // namespace shell
