/*
 * Hands the shared factory registry a newly made factory for each object kind, filed under a name
 * string. Each factory is the Factory type nested in its object class, so a further kind needs its
 * header included here and its own Register call.
 */
#include "ObjectFactories.h"

#include "objects/FactoryRegistry.h"

#include "objects/Blast.h"
#include "objects/BlueTarget.h"
#include "objects/Bomb.h"
#include "objects/Box.h"
#include "objects/Coin.h"
#include "objects/DoorObj.h"
#include "objects/Goal.h"
#include "objects/Guard.h"
#include "objects/Player.h"
#include "objects/RedTarget.h"
#include "objects/WatcherObj.h"

namespace datamod {

void RegisterObjectFactories() {
    objects::FactoryRegistry& registry = objects::FactoryRegistry::Get();
    // The compiler does not check a name against the class beside it: a misspelt string still
    // builds and files the factory under the wrong name.
    registry.Register("Box", std::make_unique<objects::Box::Factory>());
    registry.Register("Player", std::make_unique<objects::Player::Factory>());
    registry.Register("WatcherObj", std::make_unique<objects::WatcherObj::Factory>());
    registry.Register("BlueTarget", std::make_unique<objects::BlueTarget::Factory>());
    registry.Register("RedTarget", std::make_unique<objects::RedTarget::Factory>());
    registry.Register("Bomb", std::make_unique<objects::Bomb::Factory>());
    registry.Register("DoorObj", std::make_unique<objects::DoorObj::Factory>());
    registry.Register("Guard", std::make_unique<objects::Guard::Factory>());
    registry.Register("Coin", std::make_unique<objects::Coin::Factory>());
    registry.Register("Goal", std::make_unique<objects::Goal::Factory>());
    registry.Register("Blast", std::make_unique<objects::Blast::Factory>());
}

} // namespace datamod
