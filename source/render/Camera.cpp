#include "Camera.h"

#include <algorithm>

namespace render {

namespace {
constexpr float HalfPi = 1.5707964f;
}

Camera::Camera() {
    projection = platform::MatrixPerspectiveFovLH(fieldOfView, aspect, nearPlane, farPlane);
}

void Camera::SetAspect(float a) {
    aspect = a;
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
    up = Normalize(body.up * t + body.previousUp * (1 - t));
    forward = Normalize(body.forward * t + body.previousForward * (1 - t));
    right = Cross(up, forward);
    pitch = std::clamp(pitch - mouseDy * elapsed * pitchRate, -HalfPi, HalfPi);

    Matrix basis = MatrixViewFromAxes(eye, right, up, forward);
    view = basis * MatrixRotationX(pitch);
    aim = TransformNormal(forward, MatrixRotationAxis(right, -pitch));
}

} // namespace render
