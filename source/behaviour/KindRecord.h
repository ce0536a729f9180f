// The base of the records that single object kinds keep in their behaviour block (a door's
// settings, for instance). The block owns the record and deletes it through this base.
#pragma once

namespace behaviour {

class KindRecord {
  public:
    virtual ~KindRecord() = default;
};

} // namespace behaviour
