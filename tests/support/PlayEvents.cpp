/*
 * Each summary picks one kind of event from the frame's pending list and adds up, counts or lists
 * what it finds. The frame is only read and the results are copies, so a test can ask several
 * times.
 */
#include "PlayEvents.h"

namespace testing_support {

using objects::PlayEvent;
using objects::PlayEventKind;

std::vector<PlayEvent> EventsOf(const objects::PlayFrame& frame, PlayEventKind kind) {
    std::vector<PlayEvent> found;
    for (const PlayEvent& e : frame.Pending()) {
        if (e.kind == kind) {
            found.push_back(e);
        }
    }
    return found;
}

int Points(const objects::PlayFrame& frame) {
    int sum = 0;
    for (const PlayEvent& e : EventsOf(frame, PlayEventKind::Score)) {
        // Score events of 100 and 50 give 150; a frame without any gives 0.
        sum += e.value;
    }
    return sum;
}

int Doughnuts(const objects::PlayFrame& frame) {
    return static_cast<int>(EventsOf(frame, PlayEventKind::Doughnut).size());
}

int GoalsReached(const objects::PlayFrame& frame) {
    return static_cast<int>(EventsOf(frame, PlayEventKind::GoalReached).size());
}

std::vector<int> Sounds(const objects::PlayFrame& frame) {
    std::vector<int> played;
    for (const PlayEvent& e : EventsOf(frame, PlayEventKind::Sound)) {
        // Repeats are kept, so a sound played twice appears twice.
        played.push_back(e.value);
    }
    return played;
}

} // namespace testing_support
