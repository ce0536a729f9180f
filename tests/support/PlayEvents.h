// What a play frame's outbox holds, summed up for the tests of the objects and behaviours: they
// look at what an update caused without a game to drain it.
#pragma once

#include "objects/PlayFrame.h"

#include <vector>

namespace testing_support {

// The points, doughnuts and goal touches reported, and the sounds played in order.
int Points(const objects::PlayFrame& frame);
int Doughnuts(const objects::PlayFrame& frame);
int GoalsReached(const objects::PlayFrame& frame);
std::vector<int> Sounds(const objects::PlayFrame& frame);
// The events of one kind, oldest first.
std::vector<objects::PlayEvent> EventsOf(const objects::PlayFrame& frame, objects::PlayEventKind kind);

} // namespace testing_support
