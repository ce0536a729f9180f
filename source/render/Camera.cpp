/*
 * Derives the projection from the aspect and field of view, and each Update derives the view and
 * aim from the target's position and blended axes. Changes to the aspect or field of view must go
 * through the setters, which call Project.
 */
#include "Camera.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {
constexpr float HalfPi = 1.5707964f;
}

Camera::Camera() {
    Project();
}

void Camera::SetAspect(float a) {
    aspect = a;
    Project();
}

void Camera::SetHorizontalFieldOfView(std::optional<float> degrees) {
    horizontalDegrees = degrees;
    Project();
}

float Camera::HorizontalDegrees() const {
    return 2 * std::atan(std::tan(fieldOfView / 2) * aspect) * 180 / platform::Pi;
}

void Camera::Project() {
    if (horizontalDegrees) {
        // The same half-width of the view at unit distance, over the aspect, gives the height.
        const float halfWidth = std::tan(*horizontalDegrees * platform::Pi / 360);
        // 90 degrees at 4:3 gives a half-width of 1, a half-height of 0.75 and so about 73.7
        // degrees vertically.
        fieldOfView = 2 * std::atan(halfWidth / aspect);
    } else {
        fieldOfView = platform::Pi / 4;
    }
    projection = platform::MatrixPerspectiveFovLH(fieldOfView, aspect, nearPlane, farPlane);
}

void Camera::Update(float elapsed, float mouseDy) {
    using namespace platform;
    if (!target) {
        return;
    }
    eye = target->position;
    const auto& body = target->body;
    float t = body.upBlend;
    // An upBlend of 0 gives the previous axes, 1 the current ones.
    up = Normalize(body.up * t + body.previousUp * (1 - t));
    forward = Normalize(body.forward * t + body.previousForward * (1 - t));
    right = Cross(up, forward);
    pitch = std::clamp(pitch - mouseDy * elapsed * pitchRate, -HalfPi, HalfPi);

    Matrix basis = MatrixViewFromAxes(eye, right, up, forward);
    view = basis * MatrixRotationX(pitch);
    aim = TransformNormal(forward, MatrixRotationAxis(right, -pitch));
}

} // namespace render
