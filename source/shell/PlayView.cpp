/*
 * Hands device events on to the shared scene renderer and the game font, and for each frame
 * gathers the tally's figures, the level and the frame rate into one text record that the renderer
 * draws with the scene.
 */
#include "PlayView.h"

#include "Game.h"

#include "platform/Framework.h"
#include "render/SceneRenderer.h"

namespace shell {

PlayView::PlayView(Game& game) : game(game) {}

platform::Result PlayView::Create(platform::Device& device) {
    font = platform::Font::Create(device, "comic sans ms bold", 36, 12, 400, false);
    // Only the renderer decides whether creation succeeds; the font's result is not looked at
    // here, so Reset and Lost test for a null font.
    return render::SceneRenderer::Get().Create(device);
}

void PlayView::Reset(platform::Device&, const platform::BackBufferDesc& desc) {
    // The casts keep the fraction: 1280 by 720 gives about 1.78, where whole-number division would
    // give 1.
    game.GetCamera().SetAspect(static_cast<float>(desc.width) / static_cast<float>(desc.height));
    if (font) {
        font->OnResetDevice();
    }
    render::SceneRenderer::Get().Reset();
}

void PlayView::Lost() {
    if (font) {
        font->OnLostDevice();
    }
    render::SceneRenderer::Get().Lost();
}

void PlayView::Destroy() {
    render::SceneRenderer::Get().Destroy();
    font.reset();
}

void PlayView::Render(platform::Device& device, double time, float elapsed) {
    render::SceneText text;
    text.font = font.get();
    text.shownScore = game.Play().GetTally().ShownScore();
    text.doughnuts = game.Play().GetTally().Doughnuts();
    text.levelIndex = game.PlayingLevelFile() ? -1 : game.LevelNumber();
    // The tally states the level's result: the score at its end, not the line still climbing.
    text.score = game.Play().GetTally().Score();
    text.levelDoughnuts = game.Play().GetTally().LevelDoughnuts();
    text.levelTime = game.Play().GetTally().LevelTime();
    auto* fw = platform::Framework::Current();
    // With no current framework the rate is passed as 0.
    text.fps = fw ? fw->Fps() : 0.0f;
    render::SceneRenderer::Get().Render(device, time, elapsed, game.GetCamera(), text,
                                        game.Play().CurrentLevel(), World::Get());
}

} // namespace shell
