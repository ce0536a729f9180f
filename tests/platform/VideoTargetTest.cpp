// Window or offscreen: the choice from the options and the environment, what the user is
// told, and a run without a display that would never end being refused at the start.
#include "platform/VideoTarget.h"
#include "platform/Framework.h"

#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Tests ChooseVideoTarget directly, then through the command line given to Framework::Init. The
// choice depends on the options, on whether the run ends by itself and on three environment
// strings, and it yields two flags and two messages: a note when the run goes on without a
// display, a refusal when it would never end. The command-line test hides any real display with
// ScopedVariable and judges each set of arguments by exit code and standard error.
TEST(VideoTarget, ChoiceFromTheOptionsAndTheEnvironment) {
    const struct {
        const char* what;
        bool headless;
        // The strings are, in order, the SDL driver name, the X display and the Wayland display;
        // an empty one counts as not set.
        platform::DisplayEnvironment env;
        bool endsByItself;
        // The last two say whether that message is expected to be non-empty, not what it says.
        // noDisplay stays false when offscreen was asked for by name, even if no display is set.
        bool offscreen, noDisplay, note, refusal;
    } cases[] = {
        {"an X display", false, {"", ":0", ""}, false, false, false, false, false},
        {"a Wayland display", false, {"", "", "wayland-0"}, false, false, false, false, false},
        {"no display, --frames", false, {"", "", ""}, true, true, true, true, false},
        {"no display, no end", false, {"", "", ""}, false, true, true, false, true},
        {"offscreen named, --frames", false, {"offscreen", ":0", ""}, true, true, false, false, false},
        {"offscreen named, no end", false, {"offscreen", "", ""}, false, true, false, false, true},
        {"another driver named", false, {"x11", "", ""}, false, false, false, false, false},
        {"headless needs no display", true, {"", "", ""}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        platform::Options o;
        o.headless = c.headless;
        platform::VideoTarget t = platform::ChooseVideoTarget(o, c.endsByItself, c.env);
        EXPECT_EQ(t.offscreen, c.offscreen) << c.what;
        EXPECT_EQ(t.noDisplay, c.noDisplay) << c.what;
        EXPECT_EQ(!t.note.empty(), c.note) << c.what;
        EXPECT_EQ(!t.refusal.empty(), c.refusal) << c.what;
    }
}

TEST(VideoTarget, MessagesSayWhatHappensAndWhatToDo) {
    const std::string note = platform::ChooseVideoTarget({}, true, {"", "", ""}).note;
    EXPECT_NE(note.find("no display found"), std::string::npos) << note;
    EXPECT_NE(note.find("running offscreen"), std::string::npos) << note;
    const std::string noDisplay = platform::ChooseVideoTarget({}, false, {"", "", ""}).refusal;
    const std::string named = platform::ChooseVideoTarget({}, false, {"offscreen", "", ""}).refusal;
    EXPECT_NE(noDisplay.find("no display found"), std::string::npos) << noDisplay;
    EXPECT_NE(named.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << named;
    // The two refusals name different causes but must give the same reason and the same ways out.
    for (const std::string& refusal : {noDisplay, named}) {
        EXPECT_NE(refusal.find("never end"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("--frames"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("scripts/play"), std::string::npos) << refusal;
    }
    // Each message must fit on one line; the command-line test below counts line ends on standard
    // error and relies on this.
    for (const std::string& m : {note, noDisplay, named}) {
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    }
}

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string before the change below, which may invalidate the pointer from
            // getenv.
            previous = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        // An empty optional means the variable was not set at all, which is kept apart from one
        // set to an empty string.
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name;
    std::optional<std::string> previous;
};

TEST(VideoTarget, CommandLineWithoutDisplayIsToldAndNeedsAnEnd) {
    // With all three unset, the test behaves the same on a desktop as on a machine without a
    // display. The old values return when the test ends, even through a failed ASSERT.
    ScopedVariable driver("SDL_VIDEODRIVER", nullptr), x("DISPLAY", nullptr),
        wayland("WAYLAND_DISPLAY", nullptr);
    // Two input scripts that differ in having an end: the first quits at frame 5, the second only
    // presses a key, so its run must be refused.
    std::string quits = testing_support::WriteScratchFile("quits.txt", "frame 5: quit\n");
    std::string walks = testing_support::WriteScratchFile("walks.txt", "frame 5: key down Return\n");
    // Kept in named strings because the table below stores only their c_str pointers.
    std::string playQuits = "--play-input=" + quits, playWalks = "--play-input=" + walks;
    const struct {
        std::vector<const char*> args;
        // Empty when Init lets the run go on, 2 when it refuses to start.
        std::optional<int> exitCode;
        int lines; // on standard error
    } cases[] = {
        {{}, 2, 1},
        {{"--fixed-dt=0.05"}, 2, 1},
        {{playWalks.c_str()}, 2, 1},
        {{"--frames=3"}, std::nullopt, 1},
        {{playQuits.c_str()}, std::nullopt, 1},
        {{"--headless"}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"Veltrane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string what = c.args.empty() ? "no options" : c.args[0];
        platform::Framework fw;
        // Capturing starts right before Init and stops right after it, so err holds only what was
        // written during that call.
        testing::internal::CaptureStderr();
        std::optional<int> exitCode = fw.Init(static_cast<int>(argv.size()), argv.data());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, c.exitCode) << what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.lines) << what << ": " << err;
        if (c.lines > 0) {
            // rfind from position 0 can match only at the very start, so the message has to begin
            // with this text.
            EXPECT_EQ(err.rfind("Veltrane: no display found", 0), 0u) << what << ": " << err;
        }
        // An empty optional never equals 2, so the rows that are allowed to run skip this check.
        if (c.exitCode == 2) {
            EXPECT_NE(err.find("scripts/play"), std::string::npos) << what << ": " << err;
        }
    }
}

} // namespace
