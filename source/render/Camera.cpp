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

void Camera::Update(float elapsed, int mouseDy) {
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
    pitch = std::clamp(pitch - static_cast<float>(mouseDy) * elapsed * pitchRate, -HalfPi, HalfPi);

    Matrix basis = Matrix::Identity();
    basis.m[0][0] = right.x;
    basis.m[0][1] = up.x;
    basis.m[0][2] = forward.x;
    basis.m[1][0] = right.y;
    basis.m[1][1] = up.y;
    basis.m[1][2] = forward.y;
    basis.m[2][0] = right.z;
    basis.m[2][1] = up.z;
    basis.m[2][2] = forward.z;
    basis.m[3][0] = -Dot(eye, right);
    basis.m[3][1] = -Dot(eye, up);
    basis.m[3][2] = -Dot(eye, forward);
    view = basis * MatrixRotationX(pitch);
    aim = TransformNormal(forward, MatrixRotationAxis(right, -pitch));
}

} // namespace render
