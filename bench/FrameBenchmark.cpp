// What a play frame costs the renderer against two references drawn in the same run: an empty
// frame (clear and present) and a frame of one full-screen textured quad. The play frame is a
// shipped level (the benchmark's argument: 0, 1 or 2) from its start with five explosions, ten
// laser shots, the HUD and the reticle.
// Frames are interleaved, one of each per iteration, so the machine's load falls on all of them
// alike; each is finished (the renderer may lag behind the calls) before its time is taken.
// Counters: the median milliseconds of each and the ratio of the level frame to the quad frame;
// the same for the level frame with the level's polygons lit per pixel instead of per corner, and
// for the level frame drawn without the later shortcuts (particles sampled with the mip level
// derived at every pixel, sprites filling their whole images). Under load the wall times swing;
// the processor time of each frame (all threads) swings less, so its ratio is given as well.
// Also the level's polygon count, and the median milliseconds of the play update of a frame (its
// queries meet the level's polygons through the level index; the player stands still, the
// enemies go about).
// With VELTRANE_FRAME_SHOTS set to a folder, the level frame is saved there before timing.
// Runs on the real OpenGL backend (SDL's offscreen driver when there is no display).
#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "objects/World.h"
#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "render/SceneRenderer.h"
#include "shell/Game.h"
#include "shell/GameCallbacks.h"

#include "platform/Sprite.h"

#include "platform/Framework.h"

#include "FrameTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::FrameTimes;
using bench::Median;
using bench::Time;

constexpr int Width = 1024, Height = 768;

void BM_PlayFrameAgainstReferences(benchmark::State& state) {
    if (!std::getenv("SDL_AUDIODRIVER")) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    platform::ScopedCurrent<objects::World> world;
    shell::ScopedGame scopedGame;
    shell::Game& game = scopedGame.get();
    platform::Framework fw;
    datamod::RegisterObjectFactories();
    platform::Options o;
    o.fixedDt = 1.0 / 60;
    o.width = Width;
    o.height = Height;
    if (fw.Init(o) != 0 ||
        (fw.SetMediaSearchRoots({VELTRANE_GAME_DIR, VELTRANE_BUILT_GAME_DIR}),
         fw.SetCallbacks(shell::MakeGameCallbacks()), !fw.CreateAppWindow("Veltrane frame benchmark")) ||
        platform::Failed(fw.CreateDevice(true, Width, Height))) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    platform::Device& device = *fw.GetDevice();
    const int levelIndex = static_cast<int>(state.range(0));
    game.SelectLevel(levelIndex);
    game.SetState(shell::GameState::LoadLevel);
    for (int i = 0; i < 5 && game.State() != shell::GameState::Playing; ++i) {
        fw.Step();
    }
    if (game.State() != shell::GameState::Playing) {
        state.SkipWithError("the level did not load");
        return;
    }
    fw.Step(); // the camera takes its place on the player
    const render::Camera& camera = game.GetCamera();
    const platform::Vec3 eye = camera.eye, ahead = camera.forward, right = camera.right, up = camera.up;
    for (int i = 0; i < 5; ++i) {
        const float side = static_cast<float>(i - 2);
        game.SimpleParticles().AddSystem(
            std::make_unique<particles::SimpleSystem>(eye + ahead * (2.5f + 0.3f * side) + right * side));
    }
    for (int i = 0; i < 10; ++i) {
        const float side = static_cast<float>(i) * 0.2f - 1.0f;
        const platform::Vec3 start = eye + ahead * 0.8f + right * side - up * 0.3f;
        const platform::Vec3 end = eye + ahead * 3.5f + right * side * 2 + up * 0.3f;
        auto& lasers = i % 2 ? game.RedLasers() : game.GreenLasers();
        auto& sparks = i % 2 ? game.RedSparks() : game.GreenSparks();
        lasers.AddSystem(std::make_unique<particles::LaserSystem>(start, end));
        sparks.AddSystem(std::make_unique<particles::SparkSystem>(end));
    }
    // Into their bursts; from here on frames are only drawn, so everything stays as it is.
    for (int i = 0; i < 4; ++i) {
        fw.Step();
    }
    std::size_t systems = 0;
    for (particles::ParticleManager* m : {static_cast<particles::ParticleManager*>(&game.SimpleParticles()),
                                          static_cast<particles::ParticleManager*>(&game.GreenLasers()),
                                          static_cast<particles::ParticleManager*>(&game.RedLasers()),
                                          static_cast<particles::ParticleManager*>(&game.GreenSparks()),
                                          static_cast<particles::ParticleManager*>(&game.RedSparks())}) {
        systems += m->Systems().size();
    }
    platform::Texture* title = game.GetScreens().Title();

    render::SceneRenderer& scene = render::SceneRenderer::Get();
    platform::Effect* particleEffect = scene.GetEffect(render::EffectParticle);
    if (const char* folder = std::getenv("VELTRANE_FRAME_SHOTS")) {
        game.FrameRender(device, fw.Time(), 0);
        device.SaveBackBuffer(std::string(folder) + "/level_frame.png");
    }

    FrameTimes empty, quad, level, levelLitPerPixel, levelBefore;
    std::vector<double> update;
    for (auto _ : state) {
        Time(empty, device, [&] {
            device.Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, shell::Game::ClearColor,
                         1, 0);
            device.BeginScene();
            device.EndScene();
        });
        Time(quad, device, [&] {
            device.Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, shell::Game::ClearColor,
                         1, 0);
            device.BeginScene();
            game.GetScreens().Draw(device, title);
            device.EndScene();
        });
        Time(level, device, [&] { game.FrameRender(device, fw.Time(), 0); });
        // The level lit per pixel, as the objects are: what the flat lighting saves.
        scene.flatLevelLighting = false;
        Time(levelLitPerPixel, device, [&] { game.FrameRender(device, fw.Time(), 0); });
        scene.flatLevelLighting = true;
        // Without the particles' mip level per quad and the sprites' visible rectangles.
        particleEffect->SetTechnique("DrawParticleLodPerPixel");
        platform::Sprite::fillVisibleOnly = false;
        Time(levelBefore, device, [&] { game.FrameRender(device, fw.Time(), 0); });
        particleEffect->SetTechnique(render::SceneRenderer::EffectTechnique(render::EffectParticle));
        platform::Sprite::fillVisibleOnly = true;
    }
    state.counters["empty_ms"] = Median(empty.wall);
    state.counters["quad_ms"] = Median(quad.wall);
    state.counters["level_ms"] = Median(level.wall);
    state.counters["level_per_quad"] = Median(level.wall) / Median(quad.wall);
    state.counters["level_per_quad_cpu"] = Median(level.cpu) / Median(quad.cpu);
    state.counters["level_lit_per_pixel_ms"] = Median(levelLitPerPixel.wall);
    state.counters["lit_per_pixel_per_quad"] = Median(levelLitPerPixel.wall) / Median(quad.wall);
    state.counters["level_before_ms"] = Median(levelBefore.wall);
    state.counters["before_per_quad"] = Median(levelBefore.wall) / Median(quad.wall);
    state.counters["before_per_quad_cpu"] = Median(levelBefore.cpu) / Median(quad.cpu);
    state.counters["particle_systems"] = static_cast<double>(systems);
    // Then the play updates alone, after the drawing: they age the bursts drawn above.
    double time = fw.Time();
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        game.FrameMove(time += 1.0 / 60, 1.0f / 60);
        update.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["update_ms"] = Median(update);
    if (const datamod::Level* current = game.Play().CurrentLevel()) {
        state.counters["polygons"] = static_cast<double>(current->WorldPolygonCount());
    }
    fw.Shutdown(0);
    fw.MainLoop();
}
BENCHMARK(BM_PlayFrameAgainstReferences)
    ->ArgName("level")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
