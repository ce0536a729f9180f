#include "PlayFrame.h"

#include "World.h"

#include "platform/Random.h"

#include <utility>

namespace objects {

PlayFrame::PlayFrame(World& world) : world(&world), level(world.Geometry()) {}

int PlayFrame::BurstDraws(PlayEventKind kind) {
    // One number per particle, for the moment it appears: 100 in a puff, 50 in sparks and in a
    // beam, 200 in the gravity beam's cloud.
    switch (kind) {
    case PlayEventKind::Puff:
        return 100;
    case PlayEventKind::GreenSparks:
    case PlayEventKind::RedSparks:
    case PlayEventKind::GreenBeam:
    case PlayEventKind::RedBeam:
        return 50;
    case PlayEventKind::VeltSparks:
        return 200;
    default:
        return 0;
    }
}

void PlayFrame::Burst(PlayEventKind kind, const platform::Vec3& at, const platform::Vec3& to) {
    PlayEvent event{kind, at, to, 0, platform::RandState()};
    for (int i = BurstDraws(kind); i > 0; --i) {
        platform::Rand();
    }
    outbox.push_back(event);
}

std::vector<PlayEvent> PlayFrame::Drain() {
    return std::exchange(outbox, {});
}

} // namespace objects
