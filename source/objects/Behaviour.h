// What drives an object, as the objects see it: something the object owns and deletes, made
// and used by the behaviours (their BehaviourBlock derives from it). The objects never look
// inside, so they need nothing of the behaviours.
#pragma once

namespace objects {

class Behaviour {
  public:
    virtual ~Behaviour() = default;
};

} // namespace objects
