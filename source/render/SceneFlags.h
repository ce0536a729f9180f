// What the play screen shows besides the scene: the frame-rate and position lines, switched
// by the console. Read by the scene renderer when it draws the play screen's text.
#pragma once

namespace render {

struct SceneFlags {
    bool showFps = false;
    bool showPosition = false;

    static SceneFlags& Get();
};

} // namespace render
