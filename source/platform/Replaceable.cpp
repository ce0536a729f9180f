/*
 * Holds the process-wide switch that Replaceable::Get consults when it has no current instance,
 * and the abort that follows.
 */
#include "Replaceable.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
bool required = false;
}

void RequireInstances() {
    required = true;
}

bool InstancesRequired() {
    return required;
}

void MissingInstance(const char* what) {
    std::fprintf(stderr, "Veltrane: no instance was made before it was asked for: %s\n", what);
    std::abort();
}

} // namespace platform
