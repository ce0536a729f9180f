// One play frame's simulation on a generated level of 2,000 polygons: the player walking with
// its contact pass, 10 bombs tumbling in the rigid-body world, and 200 rays cast at the level
// (what the turrets and orbiters will cast). Run twice: every query walking every polygon, and
// with the level's spatial index, as the game runs it.
#include "HallLevel.h"

#include "objects/Collision.h"
#include "objects/LevelIndex.h"
#include "objects/LevelPolygon.h"
#include "objects/PhysicsWorld.h"
#include "objects/Player.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using objects::LevelPolygon;
using platform::Vec3;

class Ball : public objects::GameObject {
  public:
    explicit Ball(float h) : GameObject(0) {
        for (int k = 0; k < 8; ++k) {
            body.box.corners[k] = {(k & 4) ? h : -h, (k & 1) ? h : -h, (k & 2) ? h : -h};
        }
        body.box.axes = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
        body.box.halfExtents = {h, h, h};
    }
    void Update(double, float) override {}
};

// Argument 0: walk every polygon; 1: through the index.
void BM_PlayFrameSimulation(benchmark::State& state) {
    const std::vector<LevelPolygon> polygons = testing_support::HallLevel();
    const objects::LevelIndex index(polygons);
    const objects::LevelView level(polygons, state.range(0) ? &index : nullptr);
    objects::ObjectList players, bombs;
    players.push_back(std::make_unique<objects::Player>(0));
    auto& player = static_cast<objects::Player&>(*players[0]);
    for (int k = 0; k < 8; ++k) {
        player.body.box.corners[k] = {(k & 4) ? 0.4f : -0.4f, (k & 1) ? 1.0f : -1.0f, (k & 2) ? 0.4f : -0.4f};
    }
    player.position = {0.5f, 1.6f, 0.5f};
    player.body.upBlend = 1;
    for (int i = 0; i < 10; ++i) {
        bombs.push_back(std::make_unique<Ball>(0.1f));
        bombs.back()->position = {static_cast<float>(i) - 5 + 0.45f, 2.0f, 3.45f};
        for (auto& s : bombs.back()->body.states) {
            s.velocity = {1, 2, 0.5f};
            s.angularMomentum = {0.3f, 0, 0.2f};
        }
    }
    objects::PhysicsWorld physics;
    objects::PlayerControls walk;
    walk.forward = true;
    walk.mouseDx = 3;
    const float dt = 0.02f;
    Vec3 sink;
    for (auto _ : state) {
        player.Control(walk, {}, dt);
        objects::Player::MotionStep(level, players, dt);
        physics.Step(level, bombs, dt);
        for (int r = 0; r < 200; ++r) {
            const float a = static_cast<float>(r) * 0.0314f;
            const Vec3 direction{std::cos(a), -0.2f, std::sin(a)};
            sink += objects::BeamEndPoint(level, direction, {0.2f, 1.5f, 0.2f});
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["polygons"] = static_cast<double>(level.size());
}
BENCHMARK(BM_PlayFrameSimulation)
    ->ArgName("indexed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
