// The base of the records that single object kinds keep (a door's settings, for instance). The
// object owns its record and deletes it through this base.
#pragma once

namespace objects {

class KindRecord {
  public:
    virtual ~KindRecord() = default;
};

} // namespace objects
