// In the address-sanitizer build the OpenGL driver stays loaded after the window and its context
// are gone, so that what it still holds at exit is reported under its own name (and matched by
// its suppression) instead of from an unnamed module.
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIN_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PIN_TEST_ASAN 1
#endif

namespace {

std::vector<std::string> MappedGlDrivers() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0) {
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            }
            return 0;
        },
        &names);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(GlDriverPin, DriverStaysMappedAfterTheVideoShutsDown) {
#ifndef PIN_TEST_ASAN
    GTEST_SKIP() << "only the address-sanitizer build keeps the driver";
#endif
    std::vector<std::string> whileOpen;
    {
        testing_support::GlDeviceHolder holder(16, 16);
        ASSERT_NE(holder.Get(), nullptr);
        whileOpen = MappedGlDrivers();
    }
    if (whileOpen.empty()) {
        GTEST_SKIP() << "this OpenGL stack loads no *_dri.so driver";
    }
    EXPECT_EQ(MappedGlDrivers(), whileOpen);
}

} // namespace
