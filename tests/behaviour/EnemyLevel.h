// The real game on the headless backend with a small level of the test's own: its polygons
// and entities written to a compiled file and loaded, fresh flock and satellite registries, a
// probe standing in for the player (it does not move and survives any number of hits), and the
// enemy laser's shots counted by the sound they make.
#pragma once

#include "CmfBuilder.h"
#include "GameHarness.h"
#include "InGameFolder.h"
#include "ScratchFolder.h"

#include "behaviour/FlockRegistry.h"
#include "behaviour/SatelliteRegistry.h"
#include "objects/GameObject.h"
#include "objects/PlayFrame.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A wall square to the x axis at x, facing -x, covering |y - cy| and |z - cz| up to half.
CmfPolygon WallX(float x, float cy, float cz, float half);

class EnemyLevel {
  public:
    EnemyLevel();

    // Loads a level (unit scale 1: an origin "x y z" puts an object at (x, z, y)) with the
    // polygons and point entities; false if it did not load.
    bool Load(std::vector<CmfPolygon> polygons, std::vector<CmfEntity> entities);
    objects::GameObject& AddPlayer(platform::Vec3 at);
    // The enemy list's objects of a kind (objects::RedTarget, ...), in list order.
    template <class Kind> std::vector<Kind*> Enemies() {
        std::vector<Kind*> out;
        for (auto& o : *h.world().Objects(objects::KindEnemy)) {
            if (auto* k = dynamic_cast<Kind*>(o.get())) {
                out.push_back(k);
            }
        }
        return out;
    }
    // Enemy laser shots so far.
    int Shots();
    // Puts the game clock at this many seconds after its start.
    void SetClock(float seconds);
    // Play frames: the game in its play state, one framework step each.
    void PlayFrames(int n);
    // The game's play frame over the harness's World and the loaded level, with the step given
    // (its time and elapsed time as the game's last frame left them): for driving the
    // behaviours and objects by hand between frames.
    objects::PlayFrame& Frame(float dt = 0.04f);

    // Declared first, gone last: members of objects the harness deletes forget themselves here.
    platform::ScopedCurrent<behaviour::SatelliteRegistry> satellites;
    platform::ScopedCurrent<behaviour::FlockRegistry> flocks;
    ScratchFolder dir;
    InGameFolder folder;
    GameHarness h{0.05};
};

} // namespace testing_support
