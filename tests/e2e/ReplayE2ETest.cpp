// Recording and replaying input: a recorded session replays to the same run.
#include "E2eRunner.h"
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Launches the program headless and judges it by its exit code and the files it leaves in a
// scratch folder. One test plays a script while recording it, then plays the recording with the
// same time step, frame count and seed, and wants both traces equal. The other feeds in scripts
// that must end the run with exit code 1.
int RunHeadless(std::vector<std::string> args) {
    e2e::GameLaunch launch;
    launch.args = {"--headless"};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    return e2e::Run(launch).exitCode;
}

// Parsing and formatting both scripts the same way compares their events and frames rather than
// the text as written.
std::vector<std::string> Lines(const std::string& scriptText) {
    std::vector<platform::ScriptedEvent> events;
    std::string error;
    EXPECT_TRUE(platform::ParseInputScript(scriptText, events, error)) << error;
    std::vector<std::string> out;
    for (const auto& e : events) {
        out.push_back(platform::FormatScriptLine(e.frame, e.event));
    }
    return out;
}

TEST(ReplayE2E, ARecordedSessionReplaysToTheSameRun) {
    e2e::ScratchFolder dir("replay");
    const std::string script = e2e::Script("menu_walk.txt").string(), record = (dir / "rec.txt").string();
    ASSERT_EQ(RunHeadless({"--fixed-dt=0.05", "--frames=140", "--seed=9", "--play-input=" + script,
                           "--record-input=" + record, "--trace=" + (dir / "first.txt").string()}),
              0);
    EXPECT_EQ(Lines(e2e::ReadFile(record)), Lines(e2e::ReadFile(script)))
        << "the record holds every event at its frame";
    ASSERT_EQ(RunHeadless({"--fixed-dt=0.05", "--frames=140", "--seed=9", "--play-input=" + record,
                           "--trace=" + (dir / "second.txt").string()}),
              0);
    std::string first = e2e::ReadFile(dir / "first.txt");
    // Two traces of a script that did nothing would match too, so the first must show console
    // output.
    EXPECT_NE(first.find("console FPS"), std::string::npos) << first;
    EXPECT_EQ(e2e::ReadFile(dir / "second.txt"), first);
}

TEST(ReplayE2E, AnUnreadableScriptIsRefused) {
    e2e::ScratchFolder dir("bad_script");
    const std::string bad = (dir / "bad.txt").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game reads it.
    std::ofstream(bad) << "frame 3: key down NoSuchKey\n";
    EXPECT_EQ(RunHeadless({"--frames=2", "--play-input=" + bad}), 1);
    EXPECT_EQ(RunHeadless({"--frames=2", "--play-input=/nonexistent/script.txt"}), 1);
}

} // namespace
