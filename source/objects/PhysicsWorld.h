// Moves the player's bombs as rigid boxes: gravity along each body's up and damping, one
// explicit Euler step a frame from the source state into the target state, then up to 100
// impulses for box corners about to pass through a level polygon. Which of the two states is
// the source alternates with every step, for every body at once.
#pragma once

#include "LevelPolygon.h"
#include "ObjectKind.h"

#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace objects {

class GameObject;
class RigidState;

class PhysicsWorld {
  public:
    static constexpr float Gravity = 9.8f;
    static constexpr float LinearDamping = 0.04f;
    static constexpr float AngularDamping = 0.04f;
    static constexpr int MaxResolutions = 100;

    // One step of dt for every body of the list: takes each object's placement into its source
    // state, integrates, answers contacts with the level, writes the placement back (bodies of
    // collision class 2 keep theirs) and swaps source and target. dt <= 0 only takes the
    // placements.
    void Step(LevelView level, ObjectList& bodies, float dt);

    // What the last contact detection found: 1 a contact, 2 none.
    int ContactState() const { return contactState; }
    int SourceIndex() const { return sourceIndex; }
    int TargetIndex() const { return targetIndex; }

    // Integration of one body from its source state to its target state with step h.
    static void Integrate(const GameObject& body, const RigidState& source, RigidState& target, float h);
    // The target state's world box from the body's mesh-space box, scale and placement.
    static void UpdateWorldBox(const GameObject& body, RigidState& target);
    // Whether a corner of the state's box crosses the polygon while moving into it; the corner
    // goes to `corner`.
    static bool CornerTest(const RigidState& state, const LevelPolygon& polygon, platform::Vec3& corner);
    // The impulse that answers a contact at point p against a surface of normal n.
    static void Resolve(const GameObject& body, RigidState& state, const platform::Vec3& n,
                        const platform::Vec3& p);

  private:
    // Records the last contact over every body and polygon; false when there is none.
    bool DetectContact(LevelView level, ObjectList& bodies);
    // The same, visiting only the polygons in `nearby` for each body.
    bool DetectNearbyContact(LevelView level, ObjectList& bodies);

    int contactState = 2;
    platform::Vec3 contactNormal;
    GameObject* contactBody = nullptr; // within a step only
    platform::Vec3 contactPoint;
    int sourceIndex = 0;
    int targetIndex = 1;
    // Per body, within a step: the level's polygons near its target box, ascending. Contacts
    // change only velocities, so the boxes and these lists hold for the whole step.
    std::vector<std::vector<std::uint32_t>> nearby;
};

} // namespace objects
