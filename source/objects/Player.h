// The object the user steers in the first person: walks and strafes on its current floor,
// jumps, crouches, fires the selected weapon, and with the gravity beam makes a wall the new
// floor, the view following over a second. A point mass: force, velocity and position,
// integrated once a frame after a contact pass against the level. Only the first player of the
// World's player list collects doughnuts and opens doors.
#pragma once

#include "GameObject.h"
#include "GameObjectFactory.h"
#include "LevelPolygon.h"
#include "ObjectKind.h"
#include "Weapon.h"

#include <memory>
#include <string>
#include <vector>

namespace objects {

// What the player reads of the user in one frame, as plain values; the game fills it from its
// input devices.
struct PlayerControls {
    bool forward = false, back = false, left = false, right = false; // W, S, A, D held
    bool jump = false;                                               // Space held
    bool crouchPressed = false, crouchReleased = false;              // Left Shift edges
    bool tutorialPressed = false;                                    // F1
    bool firePressed = false, beamPressed = false;                   // mouse buttons
    bool killPressed = false;                                        // K
    float mouseDx = 0; // this frame's turn: the mouse's counts times the player's sensitivity
};

// What the player reads of the game: where the camera looks and how the beam picks an up.
struct PlayerView {
    platform::Vec3 aim;          // the camera's firing direction, pitch included
    int orientationMode = 0;     // 1: the beam makes the new up the reverse of the aim
    ObjectList* bombs = nullptr; // bombs near the player turn their up with it; null: none
};

class Player : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    static constexpr float WalkSpeed = 3.0f;
    static constexpr float JumpSpeed = 7.5f;
    static constexpr float YawFactor = 0.6f;
    static constexpr float Gravity = 9.8f;
    static constexpr float FloorLimit = 0.9f;
    static constexpr float BombReach = 4.0f;

    // "cylinder.X", scale (1, 1.6, 1), health 100, mass 100; a laser and a bomb thrower, the
    // laser selected.
    explicit Player(int id, const MeshLoader& meshes = {});

    // Nothing: the game hands the player its controls and view through Control each frame.
    void Update(PlayFrame& frame) override;
    // One frame (the frame's step) of the player's own rules with the given controls: turning
    // (not while the view turns to a new floor), walking, jumping, crouching, firing, the
    // gravity beam, and death by K or by health at 0. The tutorial key goes into the frame.
    void Control(PlayFrame& frame, const PlayerControls& controls, const PlayerView& view);

    // Gravity, the contact pass against the level and the integration of the first object of
    // `players` that is a Player; nothing when there is none.
    static void MotionStep(LevelView level, ObjectList& players, float dt);

    // The next weapon, wrapping from the last to the first (Q and E).
    void SelectNextWeapon();
    void SelectPreviousWeapon();
    std::string CurrentWeaponName() const { return weapons[currentWeapon]->Name(); }
    // Owned; the laser first, then the bomb thrower.
    std::vector<std::unique_ptr<Weapon>> weapons;
    std::size_t currentWeapon = 0;

    // The gravity beam's answer: a wall's normal n (not within the floor limit of up, not zero)
    // becomes the new up (or the reverse of the aim in orientation mode 1) at once, the view
    // following over a second; bombs within reach turn with the player. Else nothing changes.
    void TurnGravity(const platform::Vec3& normal, const PlayerView& view);
};

} // namespace objects
