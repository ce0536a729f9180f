/*
 * Makes the door object and moves it one fixed step per update, guided by the settings in its
 * DoorRecord. Update first decides from the first player whether the door should be open, then
 * either swings the record's angle or slides position.z. The angle and the position carry the
 * progress between frames, so a door can turn back midway. Without a record Update changes
 * nothing.
 */
#include "DoorObj.h"

#include "objects/World.h"

namespace objects {

namespace {
constexpr float SwingStep = 0.5f;    // degrees a frame
constexpr float SlideStep = 0.001f;  // units a frame
constexpr float SlideReach = 0.5f;   // how far a sliding door travels
constexpr float OpenDistance = 2.0f; // the player must be nearer than this
constexpr float DegreesToRadians = 0.017453292f;
constexpr float QuarterTurn = 1.5707964f;
} // namespace

std::unique_ptr<GameObject> DoorObj::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<DoorObj>(id, meshes);
}

DoorObj::DoorObj(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("door.X", ObjectEffect::BasicLighting, meshes);
    position = {};
    scale = {0.1f, 0.1f, 0.1f};
}

DoorRecord* DoorObj::Record() const {
    return dynamic_cast<DoorRecord*>(kindRecord.get());
}

void DoorObj::Orient(const DoorRecord& r, float angle) {
    using namespace platform;
    // A nonzero hinge mirrors the swing: the closed angle of -90 turns the model by -90 degrees
    // for hinge 0 and by +90 otherwise.
    const Matrix swing = MatrixRotationX((r.hinge == 0 ? angle : -angle) * DegreesToRadians);
    switch (r.mount) {
    case 0:
        rotation = swing * MatrixRotationY(QuarterTurn);
        break;
    case 1:
        rotation = swing * MatrixRotationZ(QuarterTurn);
        break;
    case 2:
        rotation = swing * MatrixRotationZ(QuarterTurn) * MatrixRotationY(QuarterTurn);
        break;
    default:
        break;
    }
}

void DoorObj::Update(PlayFrame& frame) {
    DoorRecord* r = Record();
    if (!r) {
        return;
    }
    const float a = r->angle;
    const ObjectList& players = *frame.world->Objects(KindPlayer);
    r->open = !players.empty() && platform::Length(players.front()->position - position) < OpenDistance &&
                      players.front()->opensDoors
                  ? 1
                  : 0;
    if (r->mode == 0) {
        Orient(*r, a);
        if (r->open == 1) {
            // Half-degree steps are exact in a float, so the angle lands exactly on its limit:
            // from -90 it reaches 0, or -180 when reversed, after 180 steps.
            if (!r->reversed && a < 0) {
                r->angle = a + SwingStep;
            } else if (r->reversed && a > -180.0f) {
                r->angle = a - SwingStep;
            }
        } else {
            if (!r->reversed && a > -90.0f) {
                r->angle = a - SwingStep;
            } else if (r->reversed && a < -90.0f) {
                r->angle = a + SwingStep;
            }
        }
    } else if (r->mode == 1) {
        Orient(*r, -90.0f);
        // Signed distance travelled from rest. Hinge 0 opens towards smaller z, so offset grows to
        // about 0.5; hinge 1 opens the other way, to about -0.5.
        const float offset = r->restPosition.z - position.z;
        if (r->hinge == 0) {
            if (r->open == 1 && offset <= SlideReach) {
                position.z -= SlideStep;
            } else if (r->open == 0 && offset >= 0) {
                position.z += SlideStep;
            }
        } else if (r->hinge == 1) {
            if (r->open == 1 && offset >= -SlideReach) {
                position.z += SlideStep;
            } else if (r->open == 0 && offset <= 0) {
                position.z -= SlideStep;
            }
        }
    }
}

} // namespace objects
