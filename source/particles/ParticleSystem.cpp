/*
 * Runs a burst's particles through waiting, alive and ended, leaving placement and motion to the
 * kind's Emit and Live. One timer serves twice: Arm sets the delay, and Emit may overwrite it with
 * the life.
 */
#include "ParticleSystem.h"

#include "ParticleRandom.h"

namespace particles {

ParticleSystem::ParticleSystem(std::int32_t count)
    : count(count), particles(std::make_unique<Particle[]>(count)) {}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Arm(float emissionSpread) {
    for (std::int32_t i = 0; i < count; ++i) {
        particles[i].phase = ParticlePhase::Waiting;
        particles[i].timer = Random01() * emissionSpread;
    }
}

bool ParticleSystem::Advance(float dt) {
    // Ended particles leave this false, so only a walk that finds nothing waiting or alive answers
    // false.
    bool active = false;
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        switch (p.phase) {
        case ParticlePhase::Waiting:
            active = true;
            p.timer -= dt;
            if (p.timer <= 0) {
                p.phase = ParticlePhase::Alive;
                Emit(p);
            }
            break;
        case ParticlePhase::Alive:
            active = true;
            Live(p, dt);
            break;
        default:
            break;
        }
    }
    return active;
}

bool ParticleSystem::LifeGoesOn(Particle& p, float dt) {
    p.timer -= dt;
    // Exactly zero counts as used up, so a life of 0 ends at the first step.
    if (p.timer > 0) {
        return true;
    }
    p.phase = ParticlePhase::Ended;
    return false;
}

} // namespace particles
