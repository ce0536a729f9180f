#include "ScreenSizeLimit.h"

namespace particles {

float ScreenSizeScale(float depth, float halfSize, float projectionYScale) {
    if (!(depth > 0)) {
        return 1.0f;
    }
    // The quad's height in normalised device units (2 for the screen) over 2: the part of the
    // screen's height it covers.
    const float covered = halfSize * projectionYScale / depth;
    return covered > MaxScreenHeight ? MaxScreenHeight / covered : 1.0f;
}

} // namespace particles
