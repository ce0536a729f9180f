// A gamepad driving the real game from tests/e2e/scripts/gamepad.txt: through the menus into the
// first level, walking, turning, firing, pausing with Start and pulled out in play. Played with
// SDL's offscreen driver, the script's pad is a virtual joystick that SDL's game controller layer
// carries; headless, the framework's own. Both runs trace exactly the same game, and a run
// recorded with the pad replays to it.
#include "E2eRunner.h"
#include "TraceLines.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Plays one pad script twice for the whole suite, once through SDL's offscreen driver and once
// headless, and leaves each run's trace and recorded input in its folder. The tests then read
// those files instead of starting the game again, apart from the replay test, which feeds the
// headless recording to a third run. SetUp checks both exit codes before each test, so a run that
// failed is reported with its error output and not as a puzzling trace difference.
class GamepadE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The inner lambda copies the flag, as it outlives this call. Both launches share the
        // fixed step, frame count and script, which the comparison of their traces rests on.
        auto launch = [](bool headless) {
            return [headless](const fs::path& dir) {
                e2e::GameLaunch launch;
                launch.screen = e2e::Screen::Offscreen;
                launch.args = {"--fixed-dt=0.05", "--frames=175",
                               "--play-input=" + e2e::Script("gamepad.txt").string(),
                               "--trace=" + (dir / "trace.txt").string(),
                               "--record-input=" + (dir / "record.txt").string()};
                if (headless) {
                    launch.args.push_back("--headless");
                } else {
                    // Frame 170 falls between the pad's removal at 160 and the end at 175, so the
                    // picture shows the second pause. It also adds a line to this run's trace,
                    // which the comparison has to take out.
                    launch.args.push_back("--screenshot=170:" + (dir / "paused.png").string());
                }
                return launch;
            };
        };
        sdl = std::make_unique<e2e::SharedRun>("gamepad_sdl", launch(false));
        headless = std::make_unique<e2e::SharedRun>("gamepad_headless", launch(true));
    }
    static void TearDownTestSuite() {
        sdl.reset();
        headless.reset();
    }
    void SetUp() override {
        ASSERT_EQ(sdl->Result().exitCode, 0) << sdl->Result().errors;
        ASSERT_EQ(headless->Result().exitCode, 0) << headless->Result().errors;
    }
    static std::string Trace(const e2e::SharedRun& run) { return e2e::ReadFile(run.Folder() / "trace.txt"); }

    static std::unique_ptr<e2e::SharedRun> sdl, headless;
};

std::unique_ptr<e2e::SharedRun> GamepadE2E::sdl, GamepadE2E::headless;

TEST_F(GamepadE2E, ThePadWalksThroughTheMenusIntoPlayWhereItWalksPausesAndResumes) {
    const std::string trace = Trace(*headless);
    std::vector<std::string> said;
    for (const e2e::TraceLine& line : e2e::TraceLines(trace)) {
        // Lines that parse as play lines are left out. The rest keep their frame number, so the
        // expected list fixes when each event happens as well as the order.
        if (!e2e::ParsePlayLine(line)) {
            said.push_back(std::to_string(line.frame) + " " + line.what);
        }
    }
    // The pause at 140 is resumed at 150; the one at 160 comes with the disconnection and lasts to
    // the end of the run.
    const std::vector<std::string> expected = {"1 state Logo",
                                               "21 state EnterTitle",
                                               "22 state Title",
                                               "41 state EnterMenu",
                                               "42 state Menu",
                                               "45 controller connected",
                                               "50 dialog 1",
                                               "55 state LoadLevel",
                                               "55 level loaded levels/new_level0.cmf",
                                               "55 state Playing",
                                               "140 paused",
                                               "150 resumed",
                                               "160 controller disconnected",
                                               "160 paused"};
    EXPECT_EQ(said, expected) << trace;
    const std::vector<e2e::PlayLine> play = e2e::PlayerLines(trace);
    // Twenty frames of 0.05 s lie between the two, one second of play. Either is empty if its
    // frame has no play line, hence the assertion before they are dereferenced.
    const std::optional<e2e::PlayLine> before = e2e::PlayLineAt(play, 90), after = e2e::PlayLineAt(play, 110);
    ASSERT_TRUE(before && after) << trace;
    EXPECT_GT(std::hypot(after->x - before->x, after->z - before->z), 1.5f) << "a second of the stick walks";
    EXPECT_FALSE(e2e::PlayLineAt(play, 170)) << "no play while paused";
}

TEST_F(GamepadE2E, SdlsVirtualPadPlaysExactlyAsTheHeadlessOne) {
    std::string withSdl = Trace(*sdl);
    const std::size_t shot = withSdl.find("screenshot");
    ASSERT_NE(shot, std::string::npos);
    // Cuts the whole screenshot line with its newline. With the previous newline at 2 and the
    // line's own at 16, it erases 14 characters from 3, up to and including 16.
    withSdl.erase(withSdl.rfind('\n', shot) + 1, withSdl.find('\n', shot) - withSdl.rfind('\n', shot));
    EXPECT_EQ(withSdl, Trace(*headless));
    // What came back from SDL is what the script said.
    EXPECT_EQ(e2e::ReadFile(sdl->Folder() / "record.txt"), e2e::ReadFile(headless->Folder() / "record.txt"));
}

TEST_F(GamepadE2E, ThePauseMenuSaysTheControllerWasDisconnected) {
    const platform::Image img = platform::LoadImage((sdl->Folder() / "paused.png").string());
    // The rectangle below is in pixels of a 1024-wide picture: x 312 to 711 is 400 pixels centred
    // on 512.
    ASSERT_EQ(img.width, 1024);
    int bright = 0;
    for (int y = 533; y < 575; ++y) {
        for (int x = 312; x < 712; ++x) {
            const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
            // Adds one only when all three channels exceed 200, so strongly coloured pixels don't
            // count as text.
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    }
    EXPECT_GT(bright, 300) << "a line of text under the pause menu's buttons";
}

TEST_F(GamepadE2E, ARecordedPadSessionReplaysToTheSameRun) {
    e2e::ScratchFolder dir("gamepad_replay");
    e2e::GameLaunch launch;
    // The step and frame count must match the recorded run's, or the traces would differ even with
    // identical input.
    launch.args = {"--headless", "--fixed-dt=0.05", "--frames=175",
                   "--play-input=" + (headless->Folder() / "record.txt").string(),
                   "--trace=" + (dir / "trace.txt").string()};
    ASSERT_EQ(e2e::Run(launch).exitCode, 0);
    EXPECT_EQ(e2e::ReadFile(dir / "trace.txt"), Trace(*headless));
}

} // namespace
