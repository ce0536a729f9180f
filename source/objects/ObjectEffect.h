// Which of the scene's shader effects draws an object. The scene renderer owns the effects
// and looks them up by this name.
#pragma once

namespace objects {

enum class ObjectEffect { None, BasicLighting, CubeMapLighting, GlowLighting, GoalLighting };

} // namespace objects
