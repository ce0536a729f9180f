/*
 * Holds the one shared set of flags, built on first use.
 */
#include "SceneFlags.h"

namespace render {

SceneFlags& SceneFlags::Get() {
    static SceneFlags flags;
    return flags;
}

} // namespace render
