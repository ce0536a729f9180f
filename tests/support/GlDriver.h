// For tests that draw through the OpenGL backend in their own process.
#pragma once

namespace testing_support {

// SDL unloads the OpenGL driver when its window closes; what the driver keeps until exit would
// then reach the leak checker from an unknown module that its suppressions cannot match. Call
// once the device exists: the driver's modules then stay loaded until the process ends.
void KeepGlDriverLoaded();

} // namespace testing_support
