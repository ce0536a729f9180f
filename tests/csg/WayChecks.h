// Properties of a leak's way, checked against the world brushes as the reader kept them, with
// geometry of the test's own: they need no known answer, so they run on real maps too.
#pragma once

#include "Brush.h"
#include "Vector3.h"

#include <string>
#include <vector>

// The lines of a point file, "x y z" each; a line that is not three numbers fails the test and
// is left out.
std::vector<Vector3> ParsePointFile(const std::string& text);

// The way starts within `startReach` map units of `origin`, ends outside the world brushes' box,
// no straight piece of it enters a world brush by more than a fiftieth of a unit, and no point of
// it, sampled every half unit along each piece, lies on a face two brushes share with brush all
// round.
// `world` holds the first entity's brushes as read.
void ExpectWayThroughOpenSpace(const std::vector<Vector3>& way, const std::vector<Brush>& world,
                               const Vector3& origin, double startReach);
