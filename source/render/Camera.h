// The first-person camera: rides on its target (the player), takes the target's orientation
// and adds the pitch from the mouse. `aim` is where the player looks, pitch included.
#pragma once

#include "objects/GameObject.h"
#include "platform/Math.h"

#include <optional>

namespace render {

class Camera {
  public:
    Camera();

    // Stores the aspect ratio and recomputes the projection.
    void SetAspect(float aspect);
    // The player's field of view: horizontal degrees at the camera's aspect, kept as the aspect
    // changes; none is the game's own π/4 from top to bottom. Recomputes the projection.
    void SetHorizontalFieldOfView(std::optional<float> degrees);
    std::optional<float> HorizontalFieldOfView() const { return horizontalDegrees; }
    // The horizontal degrees the view spans now, chosen or not.
    float HorizontalDegrees() const;
    // Follows the target (nothing without one); mouseDy is this frame's vertical mouse motion.
    void Update(float elapsed, float mouseDy);

    objects::GameObject* target = nullptr; // not owned; cleared when the level ends
    float aspect = 4.0f / 3.0f;
    float nearPlane = 0.25f;
    float farPlane = 500.0f;
    float fieldOfView = platform::Pi / 4;
    platform::Vec3 eye{0, 0, 0};
    platform::Vec3 forward{0, 0, 1};
    platform::Vec3 right{1, 0, 0};
    platform::Vec3 up{0, 1, 0};
    platform::Vec3 aim{0, 0, 0};
    float pitch = 0;
    float pitchRate = 0.5f;
    platform::Matrix projection;
    platform::Matrix view = platform::Matrix::Identity();

  private:
    void Project();

    std::optional<float> horizontalDegrees;
};

} // namespace render
