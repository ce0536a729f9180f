// A door that swings or slides open while the player stands near. Registered with the
// factory; nothing in the game creates one yet, and it moves only once it has a DoorRecord.
#pragma once

#include "DoorRecord.h"
#include "GameObject.h"

#include "GameObjectFactory.h"

namespace objects {

class DoorObj : public GameObject {
  public:
    class Factory : public GameObjectFactory {
      public:
        std::unique_ptr<GameObject> Create(int id, const MeshLoader& meshes) override;
    };

    // "door.X", scale 0.1, no door record.
    explicit DoorObj(int id, const MeshLoader& meshes = {});
    // Opens while the first player is closer than 2 and opens doors, closes otherwise: a
    // swinging door by half a degree a frame, a sliding one by 0.001 a frame. Counts frames,
    // not time.
    void Update(PlayFrame& frame) override;
    // The door's record, or null when it has none.
    DoorRecord* Record() const;

  private:
    // The swinging orientation at an angle in degrees, turned into place by the mount.
    void Orient(const DoorRecord& record, float angle);
};

} // namespace objects
