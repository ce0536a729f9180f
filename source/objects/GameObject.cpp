#include "GameObject.h"

namespace objects {

// Drawing arrives with the scene renderer; damage rules with the object kinds. Until then
// the base does nothing for either.
void GameObject::Render(platform::Device&, double) {}

void GameObject::TakeDamage(float) {}

} // namespace objects
