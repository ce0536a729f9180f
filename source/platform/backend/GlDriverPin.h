#pragma once

namespace platform {

// In a build with the address sanitizer, keeps the loaded OpenGL driver (Mesa's *_dri.so and
// the libraries it brought in) in memory until the process ends. The system's GL stack unloads its driver
// when the video subsystem shuts down, before the leak checker runs at exit: what the driver keeps until then
// would be reported from an unnamed module that no suppression can match. Pinned, its
// allocations carry its name and the driver's suppression covers them. Elsewhere does nothing.
void PinGlDriversForLeakCheck();

} // namespace platform
