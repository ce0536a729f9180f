// A run of the framework as the program makes it: scripted key repeats reaching the game's
// callbacks, and screenshots that cannot be saved making the run fail.
#include "DeviceTestSupport.h"

#include "platform/Framework.h"
#include "platform/WindowMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the framework in two ways. The key test runs headless and calls Step once per scripted
// frame, while the callbacks append what they receive to `seen`; it is cleared before each Step,
// so it holds one frame's events. The screenshot test opens a window and lets MainLoop run two
// frames, then judges the exit code, stderr and the files left on disk. Both need Init,
// CreateAppWindow and CreateDevice, in that order, before the first frame.
std::vector<std::string> seen;

platform::Callbacks KeyLoggingCallbacks() {
    platform::Callbacks cb;
    cb.keyboard = [](int vk, bool down, bool) {
        seen.push_back(std::to_string(vk) + (down ? " down" : " up"));
    };
    // Returns 0 and leaves the flag untouched; the expected lists below rely on the keyboard
    // callback still running after this one for the same key.
    cb.message = [](const platform::WindowMessage& m, bool&) -> long {
        if (m.id == platform::Msg::KeyDown || m.id == platform::Msg::KeyUp) {
            // Bit 30: the key was down before this message.
            seen.push_back(std::string(m.id == platform::Msg::KeyDown ? "message down" : "message up") +
                           ((m.lparam >> 30) & 1 ? " again" : " first"));
        }
        return 0;
    };
    return cb;
}

TEST(FrameworkKeys, ScriptedRepeatsAreFurtherKeyEventsAndLeaveTheStateAlone) {
    std::string script = testing_support::WriteScratchFile("repeat.txt", "frame 1: key down Backspace\n"
                                                                         "frame 2: key repeat Backspace\n"
                                                                         "frame 2: key repeat Backspace\n"
                                                                         "frame 3: key up Backspace\n"
                                                                         "frame 4: key repeat Backspace\n");
    // One row per frame, its events in order of arrival: each key gives a message entry, then a
    // keyboard entry with code 8. Frame 2 has two repeats, hence four entries.
    const struct {
        std::vector<std::string> events;
        bool held;
    } frames[] = {
        {{"message down first", "8 down"}, true},
        {{"message down again", "8 down", "message down again", "8 down"}, true},
        {{"message up again", "8 up"}, false},
        // A repeat SDL would never send after the release: an event all the same, no key held.
        {{"message down again", "8 down"}, false},
    };
    platform::Framework fw;
    platform::Options o;
    o.headless = true;
    o.playInputPath = script;
    ASSERT_EQ(fw.Init(o), 0);
    fw.SetCallbacks(KeyLoggingCallbacks());
    ASSERT_TRUE(fw.CreateAppWindow("t"));
    ASSERT_TRUE(platform::Succeeded(fw.CreateDevice(true, 64, 64)));
    int n = 1;
    for (const auto& f : frames) {
        seen.clear();
        fw.Step();
        EXPECT_EQ(seen, f.events) << "frame " << n;
        // The state array has Backspace at index 14, not at the 8 the callbacks receive.
        EXPECT_EQ(fw.KeyState()[14], f.held) << "frame " << n;
        ++n;
    }
    fw.Shutdown(0);
    EXPECT_EQ(fw.MainLoop(), 0);
}

struct ShotRun {
    int exitCode = -1;
    std::string err;
};

// Checks with EXPECT because ASSERT can return only from a void function, and this one hands back
// a ShotRun.
ShotRun RunWithScreenshots(const std::vector<std::pair<std::uint64_t, std::string>>& shots) {
    platform::Framework fw;
    platform::Options o;
    o.headless = false;
    o.width = o.height = 64;
    o.frames = 2;
    o.screenshots = shots;
    ShotRun r;
    EXPECT_EQ(fw.Init(o), 0);
    EXPECT_TRUE(fw.CreateAppWindow("Veltrane screenshot test"));
    EXPECT_TRUE(platform::Succeeded(fw.CreateDevice(true, 64, 64)));
    // Capturing starts after the device exists, so output from start-up stays out of `err`, which
    // the "saved" case requires to be empty.
    testing::internal::CaptureStderr();
    r.exitCode = fw.MainLoop();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

TEST(FrameworkScreenshots, AScreenshotThatCannotBeSavedFailsTheRun) {
    std::filesystem::path folder = testing_support::ScratchFolder();
    std::string missing = (folder / "no_such_folder" / "one.png").string();
    std::string good = (folder / "two.png").string();
    // Each shot pairs a frame number with a path; the numbers stay within the two frames that
    // RunWithScreenshots allows.
    const struct {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::string>> shots;
        int exitCode;
    } cases[] = {
        {"saved", {{1, (folder / "one.png").string()}, {2, good}}, 0},
        {"folder missing", {{1, missing}, {2, good}}, 1},
        {"the file's place is a folder", {{1, folder.string()}}, 1},
    };
    for (const auto& c : cases) {
        // Removes what the previous case wrote, so that finding the file later proves this case
        // saved it.
        std::filesystem::remove(good);
        ShotRun r = RunWithScreenshots(c.shots);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(r.err, "") << c.what;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / "one.png")) << c.what;
        } else {
            // The failing shot comes first in both failing cases, so its path is the one the
            // message must quote.
            EXPECT_NE(r.err.find("could not save the screenshot '" + c.shots[0].second + "'"),
                      std::string::npos)
                << c.what << ": " << r.err;
        }
        if (c.shots.size() > 1) {
            EXPECT_TRUE(std::filesystem::is_regular_file(good))
                << c.what << ": later screenshots are still taken";
        }
    }
    std::string err = RunWithScreenshots({{1, missing}}).err;
    EXPECT_NE(err.find("its folder does not exist"), std::string::npos) << err;
}

} // namespace
