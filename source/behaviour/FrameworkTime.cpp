/*
 * Looks up the current framework afresh on each call, so nothing here keeps a pointer that could
 * outlive it.
 */
#include "FrameworkTime.h"

#include "platform/Framework.h"

namespace behaviour {

double FrameworkTime() {
    const platform::Framework* fw = platform::Framework::Current();
    return fw ? fw->Time() : 0.0;
}

float FrameworkElapsed() {
    const platform::Framework* fw = platform::Framework::Current();
    return fw ? fw->ElapsedTime() : 0.0f;
}

} // namespace behaviour
