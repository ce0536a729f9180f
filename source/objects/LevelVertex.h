// One corner of a level polygon: world position and texture coordinates in texture repeats.
#pragma once

namespace objects {

struct LevelVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

} // namespace objects
