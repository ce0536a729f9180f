// Recording and replaying input: a recorded session replays to the same run.
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int RunGame(const std::string& args) {
    std::string cmd = "cd '" + std::string(VELTRANE_GAME_DIR) + "' && '" + VELTRANE_BINARY + "' " + args +
                      " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    fs::path dir = fs::temp_directory_path() / ("veltrane_e2e_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string script = std::string(VELTRANE_SCRIPTS) + "/menu_walk.txt";
    std::string common = "--headless --fixed-dt=0.05 --frames=140 --seed=9 ";
    ASSERT_EQ(RunGame(common + "--play-input=" + script + " --record-input=" + (dir / "rec.txt").string() +
                      " --trace=" + (dir / "first.txt").string()),
              0);
    EXPECT_EQ(Lines(Read(dir / "rec.txt")), Lines(Read(script)))
        << "the record holds every event at its frame";
    ASSERT_EQ(RunGame(common + "--play-input=" + (dir / "rec.txt").string() +
                      " --trace=" + (dir / "second.txt").string()),
              0);
    std::string first = Read(dir / "first.txt");
    EXPECT_NE(first.find("console FPS"), std::string::npos) << first;
    EXPECT_EQ(Read(dir / "second.txt"), first);
    fs::remove_all(dir);
}

TEST(ReplayE2E, AnUnreadableScriptIsRefused) {
    fs::path bad = fs::temp_directory_path() / ("veltrane_bad_script_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(bad) << "frame 3: key down NoSuchKey\n";
    EXPECT_EQ(RunGame("--headless --frames=2 --play-input=" + bad.string()), 1);
    EXPECT_EQ(RunGame("--headless --frames=2 --play-input=/nonexistent/script.txt"), 1);
    fs::remove(bad);
}

} // namespace
