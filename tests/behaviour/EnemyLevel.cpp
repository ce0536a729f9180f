/*
 * Builds small levels for enemy tests and drives the game over them by hand or frame by frame. The
 * constructor registers the factories and the probe before any level is loaded. Load then writes
 * the level to the scratch folder and reads it back through the game's own loader, after which a
 * test adds a player, sets the clock and counts shots.
 */
#include "EnemyLevel.h"

#include "PlayEvents.h"

#include "ProbeObject.h"

#include "DataMod/ObjectFactories.h"
#include "shell/SoundSystem.h"

#include <cmath>

namespace testing_support {

CmfPolygon WallX(float x, float cy, float cz, float half) {
    CmfPolygon wall;
    // The plane gives zero on the wall and a positive value on the side it faces: for x = 5, a
    // point at 5 gives -5 + 5 = 0 and one at 3 gives 2.
    wall.plane = {-1, 0, 0, x};
    wall.vertices = {{x, cy - half, cz - half, 0, 0},
                     {x, cy + half, cz - half, 0, 1},
                     {x, cy + half, cz + half, 1, 1},
                     {x, cy - half, cz + half, 1, 0}};
    return wall;
}

EnemyLevel::EnemyLevel() {
    datamod::RegisterObjectFactories();
    RegisterProbe();
    h.RunFrames(1); // a frame's elapsed time for the wander timer
}

bool EnemyLevel::Load(std::vector<CmfPolygon> polygons, std::vector<CmfEntity> entities) {
    CmfBuilder level;
    level.unitScale = 1;
    level.entities = {CmfBuilder::World(std::move(polygons))};
    // The world entity stays first and the others follow in the caller's order.
    for (CmfEntity& e : entities) {
        level.entities.push_back(std::move(e));
    }
    level.Write(dir / "enemies.cmf");
    return h.game().Play().LoadLevelFile((dir / "enemies.cmf").string()) != nullptr;
}

objects::GameObject& EnemyLevel::AddPlayer(platform::Vec3 at) {
    objects::GameObject* p = h.world().CreateObject("Probe", objects::KindPlayer);
    p->position = at;
    p->health = 1e9f;
    p->body.radius = 0.5f;
    return *p;
}

int EnemyLevel::Shots() {
    int n = 0;
    for (const auto& played : shell::SoundSystem::Get().Audio()->Played()) {
        // The comparison adds 1 for a match and 0 otherwise. The total runs on from the start, so
        // a test compares two readings.
        n += std::filesystem::path(played.file).filename() == "AILaser1.mp3";
    }
    // Shots of a behaviour pass run outside a play frame are still in the frame's outbox.
    for (int sound : testing_support::Sounds(h.game().Play().Frame())) {
        n += sound == objects::SoundEnemyLaser;
    }
    return n;
}

void EnemyLevel::SetClock(float seconds) {
    behaviour::GameClock& clock = *h.game().Clock();
    // Rounded to whole milliseconds: 0.05 seconds becomes 50 ticks after the start.
    clock.TickAt(clock.Start() + static_cast<std::uint32_t>(std::lround(seconds * 1000.0f)));
}

objects::PlayFrame& EnemyLevel::Frame(float dt) {
    objects::PlayFrame& frame = h.game().Play().Frame();
    frame.world = &h.world();
    frame.level = h.world().Geometry();
    frame.dt = dt;
    return frame;
}

void EnemyLevel::PlayFrames(int n) {
    h.game().SetState(shell::GameState::Playing);
    h.RunFrames(n);
}

} // namespace testing_support
