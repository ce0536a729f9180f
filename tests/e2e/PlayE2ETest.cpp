// The moves of play in the first shipped level with the real program on OpenGL: a laser shot,
// a bomb thrown until its fuse ends, a jump, a walk, and the gravity beam turning the wall ahead
// into the floor. The trace's player lines say where the player went; three screenshots show the
// beam, the burst and the view from the wall, each against a shot of the same place without it.
#include "E2eRunner.h"
#include "TraceLines.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Screenshots: frame → the name the run saves it under.
const std::map<int, std::string> shots{
    {59, "before_shot"}, {61, "laser_shot"}, {80, "bomb_flying"},
    {95, "bomb_burst"},  {145, "on_floor"},  {205, "on_wall"},
};

class PlayE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        run = std::make_unique<e2e::SharedRun>("play", [](const fs::path& dir) {
            e2e::GameLaunch launch;
            launch.screen = e2e::Screen::Offscreen;
            launch.args = {"--fixed-dt=0.05", "--seed=1", "--frames=230",
                           "--play-input=" + e2e::Script("play_moves.txt").string(),
                           "--trace=" + (dir / "trace.txt").string()};
            for (const auto& [frame, name] : shots) {
                launch.args.push_back("--screenshot=" + std::to_string(frame) + ":" +
                                      (dir / (name + ".png")).string());
            }
            return launch;
        });
        lines = e2e::PlayerLines(e2e::ReadFile(run->Folder() / "trace.txt"));
    }
    static void TearDownTestSuite() { run.reset(); }

    void SetUp() override { ASSERT_EQ(run->Result().exitCode, 0) << run->Result().errors; }

    // The player line of a frame; fails the test when the trace has none.
    static e2e::PlayLine At(int frame) {
        const std::optional<e2e::PlayLine> found = e2e::PlayLineAt(lines, frame);
        if (!found) {
            ADD_FAILURE() << "no player line at frame " << frame;
            return {};
        }
        return *found;
    }

    static platform::Image Shot(const std::string& name) {
        return platform::LoadImage((run->Folder() / (name + ".png")).string());
    }

    static std::unique_ptr<e2e::SharedRun> run;
    static std::vector<e2e::PlayLine> lines;
};

std::unique_ptr<e2e::SharedRun> PlayE2E::run;
std::vector<e2e::PlayLine> PlayE2E::lines;

// Pixels in rows y0..y1 (and columns x0..x1, all of them by default) of the image for which
// `match` (r, g, b) holds.
int CountInRows(const platform::Image& img, int y0, int y1, const std::function<bool(int, int, int)>& match,
                int x0 = 0, int x1 = -1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < (x1 < 0 ? img.width : x1); ++x) {
            const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
            n += match(p[0], p[1], p[2]);
        }
    }
    return n;
}

bool LaserGreen(int r, int g, int b) {
    return g > 150 && g > r + 60 && g > b + 60;
}
bool FireOrange(int r, int g, int b) {
    return r > 200 && g > 100 && b < 140 && r > b + 100;
}
// The yellow of the hazard stripes across the lockers; the floor tiles have none.
bool HazardYellow(int r, int g, int b) {
    return r > b + 40 && g > b + 30;
}

// Where the first level's player starts (its hall stands 20 units up, where the tutorial shows).
constexpr float spawnX = 13.25f, standingY = 20.8125f, spawnZ = -22.0f, walkPerFrame = 3.0f * 0.04f;

TEST_F(PlayE2E, ThePlayerStandsAtItsSpawnUntilItMoves) {
    for (int frame : {60, 70, 80, 90}) {
        e2e::PlayLine p = At(frame);
        EXPECT_FLOAT_EQ(p.x, spawnX) << frame;
        EXPECT_FLOAT_EQ(p.y, standingY) << frame;
        EXPECT_FLOAT_EQ(p.z, spawnZ) << frame;
        EXPECT_EQ(p.upY, 1.0f) << frame;
        EXPECT_EQ(p.health, 100) << frame;
    }
}

TEST_F(PlayE2E, AThrownBombLivesUntilItsFuseEnds) {
    EXPECT_EQ(At(60).bombs, 0);
    EXPECT_EQ(At(70).bombs, 1) << "thrown at frame 66";
    EXPECT_EQ(At(80).bombs, 1) << "the fuse burns one second of motion: 25 frames";
    EXPECT_EQ(At(100).bombs, 0) << "exploded";
}

TEST_F(PlayE2E, AJumpRisesAndLandsOnce) {
    EXPECT_GT(At(110).y, standingY + 0.8f) << "in the air";
    for (int frame : {120, 130, 140}) {
        EXPECT_NEAR(At(frame).y, standingY, 0.05f) << "back on the floor at frame " << frame;
    }
    EXPECT_EQ(At(130).y, At(140).y) << "Space was released: no second jump";
    EXPECT_FLOAT_EQ(At(140).z, spawnZ) << "straight up and down";
}

TEST_F(PlayE2E, WalkingMovesAlongTheViewAtThreeUnitsASecond) {
    e2e::PlayLine from = At(150), to = At(160);
    EXPECT_NEAR(to.z - from.z, 10 * walkPerFrame, 1e-4f);
    EXPECT_FLOAT_EQ(to.x, from.x);
    EXPECT_FLOAT_EQ(to.y, from.y);
    EXPECT_LT(At(170).z, spawnZ + 3.0f) << "stopped before the wall";
}

TEST_F(PlayE2E, TheGravityBeamMakesTheWallAheadTheFloor) {
    for (int frame : {180, 200, 230}) {
        e2e::PlayLine p = At(frame);
        EXPECT_EQ(p.upX, 0.0f) << frame;
        EXPECT_EQ(p.upY, 0.0f) << frame;
        EXPECT_EQ(p.upZ, -1.0f) << "the wall faces -z; frame " << frame;
    }
    e2e::PlayLine landed = At(190), later = At(200);
    EXPECT_GT(landed.z, At(170).z + 0.5f) << "fell toward the wall";
    EXPECT_EQ(later.z, landed.z) << "and stands on it";
    e2e::PlayLine walked = At(220);
    EXPECT_GT(walked.y, later.y + 1.0f) << "W walks up the wall, along the old vertical";
    EXPECT_EQ(walked.z, later.z);
}

TEST_F(PlayE2E, TheLaserShotShowsItsGreenBeamAndSparks) {
    platform::Image before = Shot("before_shot"), shot = Shot("laser_shot");
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(before.width, 1024);
    // Above the HUD's panel, whose health gauge is green too.
    const int above = 600;
    int green = CountInRows(shot, 0, above, LaserGreen), was = CountInRows(before, 0, above, LaserGreen);
    EXPECT_GT(green, 3000) << "beam and sparks";
    EXPECT_LT(was, 100) << "nothing green before the shot";
}

TEST_F(PlayE2E, TheBombBurstFillsTheViewWithFire) {
    platform::Image flying = Shot("bomb_flying"), burst = Shot("bomb_burst");
    ASSERT_EQ(burst.width, 1024);
    ASSERT_EQ(flying.width, 1024);
    int fire = CountInRows(burst, 0, burst.height, FireOrange),
        ball = CountInRows(flying, 0, flying.height, FireOrange);
    EXPECT_GT(fire, 40000) << "the blast and its sparks";
    EXPECT_GT(fire, 5 * ball) << "far more than the bomb itself";
}

TEST_F(PlayE2E, FromTheWallTheLockersAreTheFloor) {
    platform::Image onFloor = Shot("on_floor"), onWall = Shot("on_wall");
    ASSERT_EQ(onWall.height, 768);
    ASSERT_EQ(onFloor.height, 768);
    // The bottom of the view between the HUD's panel (lower left) and its hint (lower right). The
    // level's light colours both alike, so the lockers are told by their stripes.
    const int band = 680, left = 280, right = 740;
    EXPECT_GT(CountInRows(onWall, band, 768, HazardYellow, left, right), 200)
        << "the locker wall under the player's feet";
    EXPECT_LT(CountInRows(onFloor, band, 768, HazardYellow, left, right), 20) << "the floor tiles before";
}

} // namespace
