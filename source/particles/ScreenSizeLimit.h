// A particle close to the eye would cover much of the screen, and every one of a burst's
// particles costs its whole area in fill: a bomb going off at the player's feet then takes
// several frames' time. As engines clamp a sprite's size on screen, a particle's quad is drawn
// no taller than a fraction of the screen: one at or below the limit is drawn as before, one
// nearer is shrunk about its centre to the limit's size.
#pragma once

namespace particles {

// The height of the whole screen a particle's quad may cover at most.
constexpr float MaxScreenHeight = 0.25f;

// The factor for a quad of half-size `halfSize` (view units) at view depth `depth` under a
// projection whose vertical scale is `projectionYScale`: 1 while it covers at most
// MaxScreenHeight of the screen's height, else the factor that brings it down to that. 1 for a
// particle at or behind the eye, which the depth test and clipping leave out anyway.
float ScreenSizeScale(float depth, float halfSize, float projectionYScale);

} // namespace particles
