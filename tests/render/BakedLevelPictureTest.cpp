// A level with baked light drawn by OpenGL (SDL's offscreen driver when there is no display): a
// white wall (so it shows its light alone) in front of the player, lit by an atlas whose red
// rises across it. Every pixel of the wall is the light at its point x 2, the
// health tint reddens it, and a light file that cannot be used leaves the very picture of a level
// without one. With VELTRANE_LIGHT_SHOTS set to a folder, the pictures are saved there.
#include "CmfBuilder.h"
#include "LitBuilder.h"
#include "OnScreenPlay.h"
#include "ScratchFolder.h"

#include "render/SceneRenderer.h"

#include "platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace shell;
using testing_support::CmfBuilder;

namespace {

constexpr int ShotWidth = 1024, ShotHeight = 768;
// The wall stands this far in front of the player.
constexpr float WallZ = 4, PlayerZ = -2;

// Red from about 0 at the wall's left end (x = -8) to 0.5 at its right end; green and blue even.
platform::Vec3 RisingRed(const platform::Vec3& p) {
    return {(p.x + 9) / 34, 0.25f, 0.1f};
}

CmfBuilder Room() {
    CmfBuilder b;
    b.textureNames = {"white_for_light_test"}; // the pixels are the light alone
    testing_support::CmfPolygon floor;
    floor.plane = {0, 1, 0, 0};
    floor.vertices = {{-8, 0, -8, 0, 0}, {-8, 0, 8, 0, 1}, {8, 0, 8, 1, 1}, {8, 0, -8, 1, 0}};
    testing_support::CmfPolygon wall;
    wall.plane = {0, 0, -1, WallZ};
    wall.vertices = {{-8, 0, WallZ, 0, 0}, {-8, 8, WallZ, 0, 1}, {8, 8, WallZ, 1, 1}, {8, 0, WallZ, 1, 0}};
    b.entities = {
        CmfBuilder::World({floor, wall}),
        CmfBuilder::Point("player_spawn", {{"origin", "0 " + std::to_string(PlayerZ * 128) + " 128"}})};
    return b;
}

class BakedLevelPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "textures");
        platform::Image white;
        white.width = white.height = 8;
        white.rgba.assign(8 * 8 * 4, 255);
        ASSERT_TRUE(platform::SavePng((dir / "textures" / "white_for_light_test.png").string(), white));
        room.Write(dir / "room.cmf");
        testing_support::WriteLitFile(dir / "room.lit",
                                      testing_support::BakeLight(room.Bytes(), 0.25f, RisingRed));
        ASSERT_TRUE(play.Start(ShotWidth, ShotHeight, "Veltrane baked light test",
                               (dir / "room.cmf").string(), dir.String()));
        render::SceneRenderer::Get().tint = {1, 1, 1, 1};
    }
    Game& game() { return play.game(); }
    // Loads the room again with whatever light file lies beside it now.
    void Reload() {
        objects::World::Get().RemoveAll();
        game().Play().LoadLevelFile((dir / "room.cmf").string());
        game().GetCamera().target = objects::World::Get().Objects(KindPlayer)->front().get();
    }
    // The view straight along +z at the wall, drawn and read back.
    platform::Image Draw(const std::string& name) {
        render::Camera& camera = game().GetCamera();
        auto& body = camera.target->body;
        body.forward = body.previousForward = {0, 0, 1};
        body.up = body.previousUp = {0, 1, 0};
        camera.pitch = 0;
        camera.Update(0, 0);
        game().FrameRender(play.device(), play.framework().Time(), 0);
        platform::Image img;
        EXPECT_EQ(play.device().ReadBackBuffer(img), platform::Result::Ok);
        if (const char* folder = std::getenv("VELTRANE_LIGHT_SHOTS")) {
            play.device().SaveBackBuffer(std::string(folder) + "/" + name + ".png");
        }
        return img;
    }
    static platform::Vec3 Pixel(const platform::Image& img, int x, int y) {
        const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
        return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }
    // The wall's x seen at the middle of column c, at its distance from the eye.
    float WallXAt(int column) {
        const render::Camera& camera = game().GetCamera();
        const float ndc = (static_cast<float>(column) + 0.5f) / ShotWidth * 2 - 1;
        return camera.eye.x +
               ndc * (WallZ - camera.eye.z) * std::tan(camera.fieldOfView / 2) * ShotWidth / ShotHeight;
    }

    testing_support::ScratchFolder dir;
    CmfBuilder room = Room();
    testing_support::OnScreenPlay play;
};

TEST_F(BakedLevelPicture, EveryPixelOfTheWallIsTheLightAtItsPointTimesTwo) {
    ASSERT_NE(game().Play().CurrentLevel()->Light(), nullptr);
    const platform::Image img = Draw("rising_red");
    const int row = ShotHeight / 4; // above the eye, where the wall fills the view
    for (int column : {8, 200, 400, 512, 700, 900, 1015}) {
        SCOPED_TRACE("column " + std::to_string(column));
        const platform::Vec3 light = RisingRed({WallXAt(column), 0, WallZ});
        const platform::Vec3 got = Pixel(img, column, row);
        EXPECT_NEAR(got.x, 2 * light.x * 255, 2.5f);
        EXPECT_NEAR(got.y, 2 * light.y * 255, 1.5f);
        EXPECT_NEAR(got.z, 2 * light.z * 255, 1.5f);
    }
}

TEST_F(BakedLevelPicture, TheHealthTintStillTurnsTheLitSceneRed) {
    const platform::Image full = Draw("full_health");
    game().GetCamera().target->health = 50;
    Draw("half_health_first_frame"); // the tint follows in the frame after
    const platform::Image half = Draw("half_health");
    for (int column : {200, 512, 900}) {
        SCOPED_TRACE("column " + std::to_string(column));
        const platform::Vec3 a = Pixel(full, column, ShotHeight / 4), b = Pixel(half, column, ShotHeight / 4);
        EXPECT_NEAR(b.x, a.x, 1.0f) << "red stays";
        EXPECT_NEAR(b.y, a.y / 2, 1.0f) << "green halves";
        EXPECT_NEAR(b.z, a.z / 2, 1.0f) << "blue halves";
    }
}

TEST_F(BakedLevelPicture, ALaserHitLightsTheWallAroundItForItsBurst) {
    const platform::Image before = Draw("before_the_hit");
    const render::BurstLightLook look = render::LookOf(render::BurstKind::GreenLaser);
    render::BurstLights& bursts = render::SceneRenderer::Get().bursts;
    // Fresh, half its time later (half its strength), and at its end.
    const struct {
        const char* name;
        float age, strength;
    } moments[] = {{"laser_hit", 0, 1},
                   {"laser_hit_half", look.duration / 2, 0.5f},
                   {"laser_hit_end", look.duration, 0}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        bursts.Clear();
        const double now = play.framework().Time();
        bursts.Add(render::BurstKind::GreenLaser, {0, game().GetCamera().eye.y, WallZ}, now - m.age);
        const platform::Image hit = Draw(m.name);
        // Along the eye's row (away from the reticle in the middle): the light fades with the
        // square of what is left of the square of its reach, and lights the wall it lies on.
        const int row = ShotHeight / 2;
        int lit = 0;
        for (int column = 560; column < ShotWidth; column += 8) {
            const float distance = WallXAt(column);
            const float fade = std::max(1 - distance * distance / (look.radius * look.radius), 0.0f);
            const float added = 2 * look.colour.y * m.strength * fade * fade * 255;
            const float was = Pixel(before, column, row).y;
            EXPECT_NEAR(Pixel(hit, column, row).y - was, std::min(added, 255 - was), 2.0f)
                << "column " << column;
            lit += added > 2;
        }
        if (m.strength > 0) {
            EXPECT_GT(lit, 5) << "a stretch of the wall is lit";
        } else {
            EXPECT_TRUE(hit.rgba == before.rgba) << "the wall as it was";
        }
    }
}

TEST_F(BakedLevelPicture, ALightFileThatCannotBeUsedLeavesThePictureOfALevelWithoutOne) {
    const platform::Image lit = Draw("with_light");
    std::filesystem::remove(dir / "room.lit");
    Reload();
    ASSERT_EQ(game().Play().CurrentLevel()->Light(), nullptr);
    const platform::Image without = Draw("without_light");
    EXPECT_GT(platform::MeanAbsoluteDifference(lit, without), 10.0) << "the light shows";

    CmfBuilder other = Room();
    other.entities[0].polygons[1].vertices[1].y = 9;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } unusable[] = {
        {"stale", levelfile::WriteLit(testing_support::BakeLight(other.Bytes(), 0.25f, RisingRed))},
        {"damaged", std::vector<std::uint8_t>(levelfile::LitHeaderSize, 0)},
    };
    for (const auto& u : unusable) {
        SCOPED_TRACE(u.name);
        testing_support::WriteBytes(dir / "room.lit", u.bytes);
        ::testing::internal::CaptureStderr();
        Reload();
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
        const platform::Image got = Draw(std::string(u.name) + "_light");
        ASSERT_EQ(got.rgba.size(), without.rgba.size());
        EXPECT_TRUE(got.rgba == without.rgba) << "pixel for pixel the picture without a light file";
    }
}

} // namespace
