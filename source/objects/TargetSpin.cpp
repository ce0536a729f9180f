/*
 * Turns a spin mode and an angle into a rotation matrix, keeping no state.
 */
#include "TargetSpin.h"

namespace objects {

platform::Matrix TargetSpin(int spinMode, float angle) {
    using namespace platform;
    // The cases must cover 0 to TargetSpinModes - 1, the range RedTarget draws from; raising the
    // constant alone would leave some targets unturned.
    switch (spinMode) {
    case 0:
        return MatrixRotationX(angle);
    case 1:
        return MatrixRotationY(angle);
    case 2:
        return MatrixRotationZ(angle);
    case 3:
        return MatrixRotationX(angle) * MatrixRotationY(angle);
    case 4:
        return MatrixRotationX(angle) * MatrixRotationZ(angle);
    case 5:
        return MatrixRotationY(angle) * MatrixRotationZ(angle);
    case 6:
        return MatrixRotationX(angle) * MatrixRotationY(angle) * MatrixRotationZ(angle);
    default:
        return Matrix::Identity();
    }
}

} // namespace objects
