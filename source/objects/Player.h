// The object the user steers. Only one player collects doughnuts and opens doors: the first
// of the World's player list.
#pragma once

#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class Player : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id) override;
    };

    // "cylinder.X", scale (1, 1.6, 1), health 100, mass 100.
    explicit Player(int id);
    // Walking, jumping, weapons and the gravity beam arrive with the player's controls; until
    // then the player stands still.
    void Update(double time, float dt) override;
};

} // namespace objects
