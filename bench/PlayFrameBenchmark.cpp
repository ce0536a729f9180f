// One play frame's simulation on a generated level of 2,000 polygons: the player walking with
// its contact pass, 10 bombs tumbling in the rigid-body world, and 200 rays cast at the level.
// Then the same with the enemies instead of the rays: 20 turrets and 6 guard clusters (42
// orbiters) hunting the player through the behaviour pass, on the real game's World. Each is
// run twice: every query walking every polygon, and with the level's spatial index, as the
// game runs it; the enemies' run first checks that both give the same frames to the bit.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "HallLevel.h"
#include "ScratchFolder.h"
#include "behaviour/BehaviourBlock.h"

#include "DataMod/ObjectFactories.h"
#include "behaviour/BehaviourPass.h"
#include "behaviour/FlockRegistry.h"
#include "behaviour/SatelliteRegistry.h"
#include "behaviour/Target.h"
#include "platform/Random.h"

#include "objects/Collision.h"
#include "objects/LevelIndex.h"
#include "objects/LevelPolygon.h"
#include "objects/PhysicsWorld.h"
#include "objects/Player.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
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
    void Update(objects::PlayFrame&) override {}
};

// Ten bombs in a row above the floor, thrown up and spinning.
void AddTumblingBombs(objects::ObjectList& bombs) {
    for (int i = 0; i < 10; ++i) {
        bombs.push_back(std::make_unique<Ball>(0.1f));
        bombs.back()->position = {static_cast<float>(i) - 5 + 0.45f, 2.0f, 3.45f};
        for (auto& s : bombs.back()->body.states) {
            s.velocity = {1, 2, 0.5f};
            s.angularMomentum = {0.3f, 0, 0.2f};
        }
    }
}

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
    AddTumblingBombs(bombs);
    objects::PhysicsWorld physics;
    objects::PlayerControls walk;
    walk.forward = true;
    walk.mouseDx = 3;
    const float dt = 0.02f;
    Vec3 sink;
    objects::PlayFrame frame;
    frame.dt = dt;
    for (auto _ : state) {
        player.Control(frame, walk, {});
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

// The hall with the player, 20 "target" entities on a ring of radius 7 and 6 "watcher"
// entities on a ring of radius 4, as a compiled level (unit scale 1: origin "x y z" is (x, z, y)).
void WriteEnemyHall(const std::filesystem::path& path) {
    testing_support::CmfBuilder cmf;
    cmf.unitScale = 1;
    std::vector<testing_support::CmfPolygon> polygons;
    for (const LevelPolygon& p : testing_support::HallLevel()) {
        testing_support::CmfPolygon c;
        c.plane = p.plane;
        for (const auto& v : p.vertices) {
            c.vertices.push_back({v.x, v.y, v.z, v.u, v.v});
        }
        polygons.push_back(c);
    }
    cmf.entities = {testing_support::CmfBuilder::World(polygons)};
    auto origin = [](float x, float y, float z) {
        return std::to_string(x) + " " + std::to_string(z) + " " + std::to_string(y);
    };
    cmf.entities.push_back(
        testing_support::CmfBuilder::Point("player_spawn", {{"origin", origin(0.5f, 1.6f, 0.5f)}}));
    for (int i = 0; i < 20; ++i) {
        const float a = static_cast<float>(i) * 0.314159f;
        cmf.entities.push_back(testing_support::CmfBuilder::Point(
            "target", {{"origin", origin(7 * std::cos(a), 1, 7 * std::sin(a))}}));
    }
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.047198f + 0.3f;
        cmf.entities.push_back(testing_support::CmfBuilder::Point(
            "watcher", {{"origin", origin(4 * std::cos(a), 2, 4 * std::sin(a))}}));
    }
    cmf.Write(path);
}

// The game on the headless backend with the enemy hall loaded and its enemies awake.
class EnemyHall {
  public:
    explicit EnemyHall(bool indexed) {
        datamod::RegisterObjectFactories();
        platform::SeedRand(1);
        behaviour::Target::wanderTimer = 0;
        WriteEnemyHall(dir / "hall.cmf");
        datamod::Level* level = h.game().Play().LoadLevelFile((dir / "hall.cmf").string());
        if (!level) {
            return;
        }
        level->SetIndexUsed(indexed);
        player = static_cast<objects::Player*>(h.world().Objects(objects::KindPlayer)->front().get());
        player->health = 1e9f;
        AddTumblingBombs(bombs);
        walk.forward = true;
        walk.mouseDx = 3;
        clockMs = 2100; // the turrets' two seconds have passed
    }
    bool Ready() const { return player != nullptr; }
    std::size_t Enemies() { return h.world().Objects(objects::KindEnemy)->size(); }
    // Turrets awake and hunting.
    int ActiveTurrets() {
        int n = 0;
        for (auto& o : *h.world().Objects(objects::KindEnemy)) {
            n += dynamic_cast<behaviour::Target*>(behaviour::BlockOf(*o).TopMachine()) &&
                 behaviour::BlockOf(*o).TopMachine()->state == behaviour::Target::TargetActive;
        }
        return n;
    }
    // How far the enemies are, on average, from where they started.
    float MeanTravel(const std::vector<Vec3>& from) {
        const std::vector<Vec3> now = Positions();
        float sum = 0;
        for (std::size_t i = 1; i < now.size() && i < from.size(); ++i) {
            sum += platform::Length(now[i] - from[i]);
        }
        return now.size() > 1 ? sum / static_cast<float>(now.size() - 1) : 0;
    }

    // The simulation of one play frame, in the play frame's order.
    void Frame() {
        behaviour::GameClock& clock = *h.game().Clock();
        clock.TickAt(clock.Start() + clockMs);
        clockMs += 20;
        objects::World& world = h.world();
        objects::PlayFrame frame(world);
        frame.dt = dt;
        player->Control(frame, walk, {});
        behaviour::UpdateBehaviours(frame);
        objects::Player::MotionStep(world.Geometry(), *world.Objects(objects::KindPlayer), dt);
        physics.Step(world.Geometry(), bombs, dt);
        for (auto& o : *world.Objects(objects::KindEnemy)) {
            o->Update(frame);
        }
        // What the frame caused (shots, bursts) is left undrawn: only the simulation is timed.
        world.Sweep();
    }

    // Every enemy's and the player's position, for comparing two runs bit for bit.
    std::vector<Vec3> Positions() {
        std::vector<Vec3> out{player->position};
        for (auto& o : *h.world().Objects(objects::KindEnemy)) {
            out.push_back(o->position);
        }
        return out;
    }

  private:
    platform::ScopedCurrent<behaviour::SatelliteRegistry> satellites;
    platform::ScopedCurrent<behaviour::FlockRegistry> flocks;
    testing_support::ScratchFolder dir;
    testing_support::GameHarness h{0.02};
    objects::Player* player = nullptr;
    objects::ObjectList bombs;
    objects::PhysicsWorld physics;
    objects::PlayerControls walk;
    std::uint32_t clockMs = 0;
    const float dt = 0.02f;
};

// One run after the other: the World, the game and the random generator are process-wide.
std::vector<Vec3> PositionsAfter(bool indexed, int frames) {
    EnemyHall hall(indexed);
    for (int i = 0; i < frames; ++i) {
        hall.Frame();
    }
    return hall.Positions();
}

bool SameFrames(int frames) {
    const std::vector<Vec3> a = PositionsAfter(false, frames), b = PositionsAfter(true, frames);
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0;
}

// Argument 0: walk every polygon; 1: through the index.
void BM_PlayFrameWithEnemies(benchmark::State& state) {
    if (state.range(0) == 1 && !SameFrames(300)) {
        state.SkipWithError("the index and the walk gave different frames");
        return;
    }
    EnemyHall hall(state.range(0) != 0);
    if (!hall.Ready()) {
        state.SkipWithError("the enemy hall did not load");
        return;
    }
    const std::size_t enemies = hall.Enemies();
    const std::vector<Vec3> start = hall.Positions();
    for (auto _ : state) {
        hall.Frame();
    }
    state.counters["enemies"] = static_cast<double>(enemies);
    state.counters["turretsActive"] = hall.ActiveTurrets();
    state.counters["meanTravel"] = hall.MeanTravel(start);
}
BENCHMARK(BM_PlayFrameWithEnemies)
    ->ArgName("indexed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
