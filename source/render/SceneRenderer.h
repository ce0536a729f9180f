// The play screen's 3-D view: the five shader effects, the cube map the reflective objects
// use, three coloured lights whose tint follows the player's health, the level geometry, the
// objects, and the text lines (score, doughnuts, position, frame rate) with the level's tally
// on its panel. Effects, the cube map and the panel live from device creation to destruction.
#pragma once

#include "BurstLights.h"
#include "Camera.h"
#include "ScreenPanel.h"

#include "objects/ObjectEffect.h"
#include "platform/Device.h"
#include "platform/Effect.h"
#include "platform/Font.h"
#include "platform/Replaceable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace datamod {
class Level;
}
namespace objects {
class World;
}

namespace render {

enum EffectIndex : int {
    EffectBasic = 0,
    EffectCubeMap = 1,
    EffectGlow = 2,
    EffectParticle = 3,
    EffectGoal = 4,
    EffectCount = 5
};

// What the text lines of the play screen show; the game fills it each frame.
struct SceneText {
    platform::Font* font = nullptr;
    int shownScore = 0;
    int doughnuts = 0;
    int levelIndex = 0; // 0..2; -1: a level file of the player's own (--level)
    float fps = 0;
    // The tally of the level just completed.
    int score = 0;
    int levelDoughnuts = 0;
    double levelTime = 0; // seconds
};

class SceneRenderer : public platform::Replaceable<SceneRenderer> {
  public:
    // Loads the five effects (and the cube map after the second); the first failure is returned.
    platform::Result Create(platform::Device& device);
    platform::Result Reset();
    void Lost();
    void Destroy();
    // Draws the level (none when null), the World's objects and the text lines seen by the
    // camera over what the frame holds (the game clears it first).
    void Render(platform::Device& device, double time, float elapsed, const Camera& camera,
                const SceneText& text, const datamod::Level* level, objects::World& world);

    platform::Effect* GetEffect(int index) const;
    // The effect an object kind draws with, or null.
    platform::Effect* EffectFor(objects::ObjectEffect kind) const;
    platform::Texture* CubeMap() const { return cubeMap.get(); }

    // The lights of bursts, which light the walls of a level with baked light; the game adds
    // them as bursts happen.
    BurstLights bursts;
    // The lights' colour factor, set with the lights each frame: (1, h, h, 1) for the first
    // player's health h / 100, so the scene reddens as the player weakens; kept while no player.
    std::array<float, 4> tint{1, 1, 1, 1};
    bool showFps = false;             // "FPS: n" line, switched by the console
    bool levelCompleteBanner = false; // the tally under "Level n Complete!", on for its second
    bool showPosition = false;        // the player's position, switched by the console
    // The level's polygons lit once per corner (the same picture as per pixel on flat polygons,
    // for less work); off, they are lit per pixel like the objects.
    bool flatLevelLighting = true;
    static constexpr const char* FlatLevelTechnique = "FlatLighting";
    // A level with baked light: its texture x the atlas x 2 x the tint, whatever the flag above;
    // the polygons that the light of a burst reaches with that light added.
    static constexpr const char* BakedLevelTechnique = "BakedLevelLighting";
    // Followed by 1, 2, 4 or 8: the most lights it adds.
    static constexpr const char* BakedBurstTechnique = "BakedLevelLightingBursts";
    // How far (world units) behind a polygon's plane a burst's light may lie and still light it:
    // a laser's hit lies on the wall it hits.
    static constexpr float BurstBehindTolerance = 0.02f;
    // The score line stands this far from the left and top edges, the doughnut line from the
    // right and top ones; the frame-rate and position lines keep the left margin.
    static constexpr int TextMargin = 20;
    static constexpr int PositionLineTop = 300;
    // The tally's panel ends this far above the middle of the screen, where the reticle is.
    static constexpr int TallyClearance = 56;

    // File and technique of each effect, in index order.
    static const char* EffectFile(int index);
    static const char* EffectTechnique(int index);

  private:
    void SetLights();
    void DrawLevel(platform::Device& device, double time, const Camera& camera, const datamod::Level* level);
    // The level's polygons for which `drawn` holds (all without one; it may set the effect's
    // values for the polygon), with the effect's technique.
    void DrawPolygons(platform::Device& device, platform::Effect& fx, const datamod::Level& level,
                      const std::function<bool(std::size_t)>& drawn);
    // For each world polygon, which of (at most eight) lights at (x, y, z) reach it (within w, on
    // its front side): bit k for light k.
    static std::vector<std::uint8_t> PolygonsReached(const datamod::Level& level,
                                                     std::span<const platform::Vec4> lights);
    // The World's objects; in a level with baked light each lit by the light it stands in.
    void DrawObjects(platform::Device& device, double time, const Camera& camera, const datamod::Level* level,
                     objects::World& world);
    void DrawText(platform::Device& device, const SceneText& text);
    void DrawTally(platform::Device& device, const SceneText& text);

    std::array<std::unique_ptr<platform::Effect>, EffectCount> effects;
    std::unique_ptr<platform::Texture> cubeMap;
    ScreenPanel tallyPanel;
};

} // namespace render
