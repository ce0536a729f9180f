/*
 * Gives level objects their shared drawing, damage and bounds. UseMesh takes a mesh and measures
 * it at once; the bounds stay in mesh units, and Touches scales them when it compares two objects.
 * Render builds its matrices from the current placement on each call, so moving an object needs no
 * further step before it is drawn. TakeDamage reports its effects through the frame and only marks
 * the object dead.
 */
#include "GameObject.h"

#include "World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace objects {

GameObject::GameObject(int id) : id(id) {}

platform::Matrix GameObject::WorldMatrix() const {
    // Vectors multiply from the left, so scale acts along the world axes after the turn; unequal
    // scales therefore skew a rotated mesh.
    return rotation * platform::MatrixScaling(scale.x, scale.y, scale.z) *
           platform::MatrixTranslation(position.x, position.y, position.z);
}

void GameObject::Render(platform::Device& device, double time, platform::Effect* fx,
                        const platform::Matrix& view, const platform::Matrix& projection) {
    if (!fx || !mesh) {
        return;
    }
    platform::Matrix world = WorldMatrix();
    platform::Matrix worldView = world * view;
    bool materials = true;
    switch (effect) {
    case ObjectEffect::BasicLighting:
        fx->SetMatrix("g_mWorld", world);
        break;
    case ObjectEffect::CubeMapLighting:
        fx->SetMatrix("g_mWorld", world);
        fx->SetMatrix("g_mWorldView", worldView);
        break;
    case ObjectEffect::GlowLighting:
        fx->SetMatrix("g_mWorld", world);
        fx->SetFloat("g_glowSize", static_cast<float>(time));
        break;
    case ObjectEffect::GoalLighting:
        fx->SetMatrix("g_mWorldView", worldView);
        fx->SetFloat("g_fTime", static_cast<float>(time));
        fx->SetVector("g_color", ShellColor());
        materials = ShellUsesMaterials();
        break;
    // Leaves before Begin, so an object without an effect draws nothing.
    case ObjectEffect::None:
        return;
    }
    fx->SetMatrix("g_mWorldViewProjection", worldView * projection);
    device.SetFvf(platform::Mesh::VertexFvf);
    unsigned passes = 0;
    if (platform::Failed(fx->Begin(&passes))) {
        return;
    }
    for (unsigned p = 0; p < passes; ++p) {
        fx->BeginPass(p);
        for (std::size_t s = 0; s < mesh->Subsets().size(); ++s) {
            if (materials) {
                const platform::MeshMaterial& m = mesh->Materials()[mesh->Subsets()[s].material];
                fx->SetTexture("g_MeshTexture", m.texture);
                fx->SetVector("g_MD", {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a});
                fx->SetVector("g_MA", {m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a});
            }
            // Parameters set between BeginPass and EndPass reach the device only through this
            // call; without it a subset would be drawn with the values of the one before.
            fx->CommitChanges();
            mesh->DrawSubset(device, s);
        }
        fx->EndPass();
    }
    fx->End();
}

void GameObject::TakeDamage(PlayFrame& frame, float amount) {
    health -= amount;
    if (health <= 0) {
        frame.Burst(PlayEventKind::Puff, position);
        frame.AddScore(100);
        // The burst, the score and the dead flag do not depend on the coin: when none is made, the
        // object is still destroyed.
        if (GameObject* doughnut = frame.world->CreateObject("Coin", KindCoin)) {
            doughnut->position = position;
        }
        dead = true;
    }
}

void GameObject::UseMesh(const std::string& fileName, ObjectEffect kindEffect, const MeshLoader& meshes) {
    // An empty loader leaves the mesh null, which Render and ComputeMeshBounds both accept.
    mesh = meshes ? meshes(fileName) : nullptr;
    effect = kindEffect;
    ComputeMeshBounds();
}

void GameObject::ComputeMeshBounds() {
    using platform::Vec3;
    platform::VertexBuffer* buffer = mesh ? mesh->GetVertexBuffer() : nullptr;
    const std::size_t count = mesh ? mesh->NumVertices() : 0;
    const std::size_t stride = platform::FvfStride(platform::Mesh::VertexFvf);
    void* data = nullptr;
    // An empty mesh has no centre to speak of; it is treated like one that cannot be read.
    if (buffer && count > 0 && count * stride <= buffer->Size() &&
        platform::Succeeded(buffer->Lock(0, 0, &data, platform::LockFlag::ReadOnly))) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        auto positionAt = [&](std::size_t i) {
            float xyz[3];
            // The position is the first thing in each vertex; copying the bytes avoids reading
            // floats through a pointer of another type.
            std::memcpy(xyz, bytes + i * stride, sizeof xyz);
            return Vec3{xyz[0], xyz[1], xyz[2]};
        };

        Vec3 sum;
        for (std::size_t i = 0; i < count; ++i) {
            sum += positionAt(i);
        }
        // The mean of the vertices, not the middle of the box: for x values 0, 0 and 3 the centre
        // is 1 and the radius 2, while the box's middle is 1.5.
        const Vec3 center = sum * (1.0f / static_cast<float>(count));
        float radiusSq = 0;
        Vec3 lo = positionAt(0), hi = lo;
        for (std::size_t i = 0; i < count; ++i) {
            const Vec3 p = positionAt(i);
            radiusSq = std::max(radiusSq, platform::LengthSq(p - center));
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        buffer->Unlock();

        body.sphereCenter = center;
        body.radius = std::sqrt(radiusSq);
        BoundingBox& box = body.box;
        box.min = lo;
        box.max = hi;
        const Vec3 rawX{hi.x - lo.x, 0, 0}, rawY{0, hi.y - lo.y, 0}, rawZ{0, 0, hi.z - lo.z};
        // The bits of k pick the far side on each axis: 4 for x, 1 for y, 2 for z. Corner 0 is lo,
        // corner 7 is hi, and corner 5 is (hi.x, hi.y, lo.z).
        for (int k = 0; k < 8; ++k) {
            box.corners[k] =
                lo + ((k & 4) ? rawX : Vec3{}) + ((k & 1) ? rawY : Vec3{}) + ((k & 2) ? rawZ : Vec3{});
        }
        box.halfExtents = {platform::Length(rawX) * 0.5f, platform::Length(rawY) * 0.5f,
                           platform::Length(rawZ) * 0.5f};
        box.axes = {platform::Normalize(rawX), platform::Normalize(rawY), platform::Normalize(rawZ)};
    }
    // Runs even when nothing could be measured, so the rigid states always start from the same
    // bounds as the body.
    for (RigidState& state : body.states) {
        state.worldBox = body.box;
        state.sphereCenter = body.sphereCenter;
        state.radius = body.radius;
    }
}

bool Touches(const GameObject& a, const GameObject& b) {
    const platform::Vec3 d = a.position - b.position;
    const float r = a.scale.x * a.body.radius + b.scale.x * b.body.radius;
    // Comparing squares spares a square root: with radii 1 and scales 1 and 2, r is 3, and a
    // distance of exactly 3 gives 9 <= 9, a touch.
    return platform::Dot(d, d) <= r * r;
}

} // namespace objects
