// The shipped maps as the level designer meets them: csg compiles each one without a warning,
// into the same level the build put in its game/levels, within the polygon budget of a level
// (every query of a play frame walks every polygon).
#include "BuildParts.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShippedMap : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        if (!datamod_tests::LevelsBuilt) {
            GTEST_SKIP() << datamod_tests::WithoutLevels;
        }
    }
};

TEST_P(ShippedMap, CompilesWithoutAWarningIntoTheBuiltLevelWithinTheBudget) {
    namespace fs = std::filesystem;
    const std::string name = "new_level" + std::to_string(GetParam());
    const fs::path maps = datamod_tests::MapsDir;
    testing_support::ScratchFolder dir;
    fs::copy_file(maps / (name + ".map"), dir / (name + ".map"));
    fs::copy_file(maps / "veltrane.wad", dir / "veltrane.wad");
    const std::string command = "cd '" + dir.Path().string() + "' && '" + datamod_tests::CsgPath + "' " +
                                name + ".map > out.txt 2> err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(dir / "out.txt");
    EXPECT_EQ(ReadWholeFile(dir / "err.txt"), "") << "no warning, no error";

    const std::string out = ReadWholeFile(dir / "out.txt");
    const std::size_t at = out.find("Polygons:\t");
    ASSERT_NE(at, std::string::npos) << out;
    const int polygons = std::atoi(out.c_str() + at + 10);
    EXPECT_GE(polygons, 200) << out;
    EXPECT_LE(polygons, 2000) << out;

    const std::string compiled = ReadWholeFile(dir / (name + ".cmf"));
    EXPECT_FALSE(compiled.empty());
    EXPECT_EQ(compiled, ReadWholeFile(fs::path(VELTRANE_BUILT_GAME_DIR) / "levels" / (name + ".cmf")))
        << "the level the build compiled from the same map";
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedMap, ::testing::Values(0, 1, 2));

} // namespace
