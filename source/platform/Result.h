// Status codes of device work. Game code tests them; nothing throws across the platform layer.
#pragma once

namespace platform {

enum class Result {
    Ok,
    Fail,
    NotFound,     // a file the call needed does not exist
    InvalidData,  // a file exists but cannot be decoded
    AccessDenied, // an input device is held by another application (the window lacks focus)
    NotAvailable, // the backend offers no such service (no audio device, no display)
};

constexpr bool Succeeded(Result r) {
    return r == Result::Ok;
}
constexpr bool Failed(Result r) {
    return r != Result::Ok;
}

} // namespace platform
