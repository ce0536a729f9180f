// The settings file as the program meets it: --settings names it, a damaged line is said on
// standard error and the game plays on, and without the option the file is looked for under
// XDG_CONFIG_HOME.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(SettingsE2E, ADamagedLineIsReportedAndTheGameStartsAnyway) {
    e2e::ScratchFolder dir("settings");
    std::filesystem::create_directories(dir / "config/veltrane");
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "--settings" : "XDG_CONFIG_HOME");
        const std::filesystem::path file = named ? dir / "mine.ini" : dir / "config/veltrane/settings.ini";
        { std::ofstream(file) << "volume = 30\nvolume = loud\n"; }
        e2e::GameLaunch launch;
        launch.args = {"--headless", "--fixed-dt=0.05", "--frames=50"};
        if (named) {
            launch.args.push_back("--settings=" + file.string());
        } else {
            launch.environment = {{"XDG_CONFIG_HOME", (dir / "config").string()}};
        }
        const e2e::GameRun run = e2e::Run(launch);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.errors.find(file.string() + ":2: volume must be a whole number from 0 to 100"),
                  std::string::npos)
            << run.errors;
        std::filesystem::remove(file);
    }
}

} // namespace
