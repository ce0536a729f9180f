/*
 * Passes device events and frames on to a list of parts, in the order in which they were added.
 */
#include "DeviceParts.h"

namespace shell {

void DeviceParts::Add(platform::DevicePart& part, StateSet drawIn) {
    parts.push_back({&part, drawIn});
}

platform::Result DeviceParts::Create(platform::Device& device) {
    for (const Entry& e : parts) {
        // Parts after the failing one are not created, though Destroy still reaches them.
        if (platform::Result r = e.part->Create(device); platform::Failed(r)) {
            return r;
        }
    }
    return platform::Result::Ok;
}

void DeviceParts::Reset(platform::Device& device, const platform::BackBufferDesc& desc) {
    // No state is asked for here: parts that are not being drawn must follow the device too.
    for (const Entry& e : parts) {
        e.part->Reset(device, desc);
    }
}

void DeviceParts::Lost() {
    for (const Entry& e : parts) {
        e.part->Lost();
    }
}

void DeviceParts::Destroy() {
    for (const Entry& e : parts) {
        e.part->Destroy();
    }
}

void DeviceParts::Render(platform::Device& device, GameState state, double time, float elapsed) {
    for (const Entry& e : parts) {
        if (e.drawIn.Has(state)) {
            e.part->Render(device, time, elapsed);
        }
    }
}

} // namespace shell
