// What baked light costs a play frame: the same frame of a level drawn flat-lit
// (the level without its light file) and drawn in its baked light, in one run
// on the OpenGL backend (SDL's offscreen driver when there is no display). The
// frame is the level's start with five explosions, ten laser shots, the HUD and
// the reticle; the baked frame is drawn twice, without burst lights and with
// the most a frame draws (eight, fresh). Each round loads the level one way and
// draws a few frames of it, then the other way, so the machine's load falls on
// both alike; each frame is finished before its time is taken. Prints the
// median milliseconds (wall and processor time of the whole process) of each
// and the ratio of the baked frames to the flat one.
//
//   lit_frame_bench [LEVEL.cmf [ROUNDS]]   (default:
//   the build's game/levels/new_level0.cmf, 15 rounds)
//
// The level's light file must lie beside it (run lightbake first). With
// VELTRANE_FRAME_SHOTS set to a folder, one frame of each kind is saved there.
#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "objects/World.h"
#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "render/SceneRenderer.h"
#include "shell/Game.h"
#include "shell/GameCallbacks.h"

#include "platform/Framework.h"

#include "FrameTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::FrameTimes;
using bench::Median;
using bench::Time;

constexpr int Width = 1024, Height = 768;
constexpr int FramesPerRound = 4;

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path level = argc > 1 ? fs::path(argv[1]) : fs::path(VELTRANE_LEVELS_DIR) / "new_level0.cmf";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const fs::path light = fs::path(level).replace_extension(".lit");
    if (!fs::is_regular_file(level) || !fs::is_regular_file(light)) {
        std::fprintf(stderr,
                     "lit_frame_bench: %s needs its light file %s beside it (run "
                     "lightbake)\n",
                     level.c_str(), light.c_str());
        return 1;
    }
    // The level without its light in a folder of its own, and with it in another.
    const fs::path work = fs::temp_directory_path() / ("veltrane-lit-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "flat");
    fs::create_directories(work / "baked");
    fs::copy_file(level, work / "flat" / "level.cmf");
    fs::copy_file(level, work / "baked" / "level.cmf");
    fs::copy_file(light, work / "baked" / "level.lit");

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
        (fw.SetMediaSearchRoots({VELTRANE_GAME_DIR}), fw.SetCallbacks(shell::MakeGameCallbacks()),
         !fw.CreateAppWindow("Veltrane baked light benchmark")) ||
        platform::Failed(fw.CreateDevice(true, Width, Height))) {
        std::fprintf(stderr, "lit_frame_bench: no OpenGL device\n");
        return 1;
    }
    platform::Device& device = *fw.GetDevice();
    game.PlayLevelFile((work / "baked" / "level.cmf").string());
    game.SetState(shell::GameState::LoadLevel);
    for (int i = 0; i < 5 && game.State() != shell::GameState::Playing; ++i) {
        fw.Step();
    }
    if (game.State() != shell::GameState::Playing || !game.Play().CurrentLevel()->Light()) {
        std::fprintf(stderr, "lit_frame_bench: the level did not start in its baked light\n");
        return 1;
    }
    fw.Step(); // the camera takes its place on the player
    const render::Camera& camera = game.GetCamera();
    const platform::Vec3 eye = camera.eye, ahead = camera.forward, right = camera.right, up = camera.up;
    for (int i = 0; i < 5; ++i) {
        const float side = static_cast<float>(i - 2);
        game.SimpleParticles().AddSystem(
            std::make_unique<particles::SimpleSystem>(eye + ahead * (2.5f + 0.3f * side) + right * side));
    }
    std::vector<platform::Vec3> hits;
    for (int i = 0; i < 10; ++i) {
        const float side = static_cast<float>(i) * 0.2f - 1.0f;
        const platform::Vec3 start = eye + ahead * 0.8f + right * side - up * 0.3f;
        const platform::Vec3 end = eye + ahead * 3.5f + right * side * 2 + up * 0.3f;
        auto& lasers = i % 2 ? game.RedLasers() : game.GreenLasers();
        auto& sparks = i % 2 ? game.RedSparks() : game.GreenSparks();
        lasers.AddSystem(std::make_unique<particles::LaserSystem>(start, end));
        sparks.AddSystem(std::make_unique<particles::SparkSystem>(end));
        hits.push_back(end);
    }
    // Into their bursts; from here on frames are only drawn, so everything stays
    // as it is.
    for (int i = 0; i < 4; ++i) {
        fw.Step();
    }

    render::BurstLights& bursts = render::SceneRenderer::Get().bursts;
    auto load = [&](const char* kind) {
        objects::World::Get().RemoveAll();
        game.Play().LoadLevelFile((work / kind / "level.cmf").string());
        // The camera keeps its view; it only needs someone to ride on.
        game.GetCamera().target = objects::World::Get().Objects(objects::KindPlayer)->front().get();
    };
    auto draw = [&] { game.FrameRender(device, fw.Time(), 0); };
    // The burst lights of each kind of baked frame: none; a blast; a blast and two laser hits;
    // the most a frame draws, three blasts and five hits, all fresh and before the player.
    using render::BurstKind;
    const struct {
        const char* name;
        std::vector<BurstKind> lights;
    } kinds[] = {
        {"baked light", {}},
        {"baked, a blast", {BurstKind::Blast}},
        {"baked, a blast, 2 hits", {BurstKind::Blast, BurstKind::GreenLaser, BurstKind::RedLaser}},
        {"baked, 8 burst lights",
         {BurstKind::Blast, BurstKind::GreenLaser, BurstKind::RedLaser, BurstKind::Blast,
          BurstKind::GreenLaser, BurstKind::RedLaser, BurstKind::Blast, BurstKind::GreenLaser}},
    };
    auto setLights = [&](const std::vector<BurstKind>& lights) {
        bursts.Clear();
        for (std::size_t i = 0; i < lights.size(); ++i) {
            bursts.Add(lights[i], hits[i], fw.Time());
        }
    };
    if (const char* folder = std::getenv("VELTRANE_FRAME_SHOTS")) {
        load("flat");
        draw();
        device.SaveBackBuffer(std::string(folder) + "/flat_frame.png");
        load("baked");
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            setLights(kinds[k].lights);
            draw();
            device.SaveBackBuffer(std::string(folder) + "/baked_frame_" + std::to_string(k) + ".png");
        }
        bursts.Clear();
    }

    FrameTimes flat;
    std::vector<FrameTimes> baked(std::size(kinds));
    for (int round = 0; round < rounds; ++round) {
        load("flat");
        draw(); // the first frame after a load uploads the level's buffers
        for (int i = 0; i < FramesPerRound; ++i) {
            Time(flat, device, draw);
        }
        load("baked");
        draw();
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            setLights(kinds[k].lights);
            for (int i = 0; i < FramesPerRound; ++i) {
                Time(baked[k], device, draw);
            }
        }
        bursts.Clear();
    }
    const double flatMs = Median(flat.wall), flatCpu = Median(flat.cpu);
    std::printf("level %s, %zu polygons, %d frames of each kind\n", level.c_str(),
                game.Play().CurrentLevel()->WorldPolygonCount(), rounds * FramesPerRound);
    std::printf("%-24s %9s %9s %9s %11s\n", "frame", "wall ms", "cpu ms", "x flat", "x flat cpu");
    std::printf("%-24s %9.2f %9.2f %9s %11s\n", "flat-lit", flatMs, flatCpu, "1", "1");
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const double wall = Median(baked[k].wall), cpu = Median(baked[k].cpu);
        std::printf("%-24s %9.2f %9.2f %9.3f %11.3f\n", kinds[k].name, wall, cpu, wall / flatMs,
                    cpu / flatCpu);
    }
    fw.Shutdown(0);
    fw.MainLoop();
    fs::remove_all(work);
    return 0;
}
