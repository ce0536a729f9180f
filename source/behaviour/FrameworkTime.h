// The framework's clock as the enemies' fire intervals and the turrets' wander timer read it:
// absolute seconds and this frame's elapsed time. Both are 0 when no framework runs (tests
// that drive machines by hand).
#pragma once

namespace behaviour {

double FrameworkTime();
float FrameworkElapsed();

} // namespace behaviour
