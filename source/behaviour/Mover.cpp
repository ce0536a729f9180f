/*
 * Steps the owner straight toward its target; the rest check also spares Normalize a zero vector.
 */
#include "Mover.h"

#include "objects/GameObject.h"

namespace behaviour {

void Mover::Update(float dt) {
    const platform::Vec3 d = target - owner->position;
    if (platform::Length(d) < RestDistance) {
        return;
    }
    owner->position += platform::Normalize(d) * speed * dt;
}

} // namespace behaviour
