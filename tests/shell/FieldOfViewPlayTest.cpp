// The field of view in play changes the projection and only that: the same input played with and
// without a chosen field of view moves everything the same, frame by frame, and draws the same
// things through the same view; only the projection, and with it what each draw is handed, differs.
// The options' slider chooses it, shows it at once and keeps it in the settings.
#include "GameHarness.h"
#include "PlayerInput.h"
#include "ScratchFolder.h"

#include "DataMod/ObjectFactories.h"
#include "behaviour/Target.h"
#include "platform/InputEvent.h"
#include "platform/Keys.h"
#include "shell/Menus.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

using shell::Settings;

namespace {

// What one frame leaves behind, copied out because the game that made it ends with its run. The
// texture pointers inside the draws belong to that game too, so the test compares vertices,
// techniques and effect values but no textures.
struct ViewedFrame {
    std::vector<platform::Vec3> positions; // of every object, kind by kind
    platform::Matrix view, projection;
    platform::Vec3 aim;
    std::vector<platform::DrawRecord> draws;
};

// What a draw is handed that follows from the projection.
bool GivenByTheProjection(const std::string& name) {
    // The names are matched whole. An effect value not listed here has to be equal in both runs,
    // so a new one that depends on the projection must be added.
    return name == "g_mWorldViewProjection" || name == "g_mProjection" || name == "g_SizeScale";
}

// Plays one fixed script of 60 frames and records each of them. W goes down at frame 25 and is not
// released; at frame 35 the mouse moves and its button goes down, and at frame 36 the button comes
// up. With no value given the game keeps its own field of view, which makes that run the
// reference.
std::vector<ViewedFrame> PlayedWithFieldOfView(std::optional<int> fieldOfView) {
    datamod::RegisterObjectFactories();
    // The turrets share one wander timer for the whole process; each run starts it afresh, as a
    // run of the program does.
    behaviour::Target::wanderTimer = 0;
    Settings s;
    s.fieldOfView = fieldOfView;
    testing_support::GameHarness h(0.05);
    h.game().UseSettings(s, "");
    EXPECT_TRUE(h.RunUntil(shell::GameState::Menu));
    h.game().SetState(shell::GameState::LoadLevel);
    EXPECT_TRUE(h.RunUntil(shell::GameState::Playing, 3));
    std::vector<ViewedFrame> frames;
    for (int f = 0; f < 60; ++f) {
        platform::InputEvent e{platform::InputEvent::Type::KeyDown};
        e.key = platform::Dik::W;
        if (f == 25) {
            h.framework().Dispatch(e);
        }
        if (f == 35) {
            platform::InputEvent motion{platform::InputEvent::Type::MouseMotion};
            motion.x = 12;
            motion.y = -7;
            h.framework().Dispatch(motion);
            h.framework().Dispatch(platform::InputEvent{platform::InputEvent::Type::MouseDown});
        }
        if (f == 36) {
            h.framework().Dispatch(platform::InputEvent{platform::InputEvent::Type::MouseUp});
        }
        // Without this each record would also hold the draws of all the frames before it.
        h.device().ForgetDraws();
        h.RunFrames(1);
        ViewedFrame shot;
        // Going through the kinds in a fixed order gives an object the same index in both runs,
        // which the comparison relies on. The last check of the test also takes the first position
        // as the player's.
        for (int kind = 0; kind < objects::KindCount; ++kind) {
            for (const auto& o : *h.world().Objects(kind)) {
                shot.positions.push_back(o->position);
            }
        }
        const render::Camera& camera = h.game().GetCamera();
        shot.view = camera.view;
        shot.projection = camera.projection;
        shot.aim = camera.aim;
        shot.draws = h.device().Draws();
        frames.push_back(shot);
    }
    return frames;
}

// Compares the bytes, with no tolerance: the view must come out of the same arithmetic in both
// runs, so even a rounding difference counts as a change.
bool SameMatrix(const platform::Matrix& a, const platform::Matrix& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FieldOfViewInPlay, ChangesTheProjectionAndOnlyThat) {
    const std::vector<ViewedFrame> own = PlayedWithFieldOfView(std::nullopt),
                                   wide = PlayedWithFieldOfView(100);
    ASSERT_EQ(own.size(), wide.size());
    // The horizontal scale of a projection is 1 / tan(half the angle across). Dividing by 360
    // halves the angle and turns it into radians at once: 100 degrees gives tan(50 degrees) =
    // 1.192 and a scale of about 0.839.
    const float xScale = 1 / std::tan(100 * platform::Pi / 360);
    for (std::size_t f = 0; f < own.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        // The sizes are asserted first because the loop indexes both lists by the length of one.
        ASSERT_EQ(own[f].positions.size(), wide[f].positions.size());
        for (std::size_t i = 0; i < own[f].positions.size(); ++i) {
            EXPECT_EQ(own[f].positions[i], wide[f].positions[i]) << "object " << i;
        }
        EXPECT_TRUE(SameMatrix(own[f].view, wide[f].view));
        EXPECT_EQ(own[f].aim, wide[f].aim);
        // The game's own view is 45 degrees high, so half of it is Pi / 8 and the vertical scale
        // 2.414. Times 0.75 for a 4:3 screen that is about 1.811 across.
        EXPECT_NEAR(own[f].projection.m[0][0], 1 / std::tan(platform::Pi / 8) * 0.75f, 1e-5f);
        EXPECT_NEAR(wide[f].projection.m[0][0], xScale, 1e-5f);
        // The same draws of the same vertices with the same values, but those the projection gives.
        ASSERT_EQ(own[f].draws.size(), wide[f].draws.size());
        int projected = 0;
        for (std::size_t i = 0; i < own[f].draws.size(); ++i) {
            const platform::DrawRecord &a = own[f].draws[i], &b = wide[f].draws[i];
            EXPECT_EQ(a.vertices, b.vertices) << "draw " << i;
            EXPECT_EQ(a.technique, b.technique) << "draw " << i;
            // Equal sizes here, and every name of one draw found in the other below, mean that
            // neither draw has a value the other lacks.
            ASSERT_EQ(a.effectValues.size(), b.effectValues.size()) << "draw " << i;
            for (const auto& [name, value] : a.effectValues) {
                const auto other = b.effectValues.find(name);
                ASSERT_NE(other, b.effectValues.end()) << name;
                if (GivenByTheProjection(name)) {
                    // A listed value may still be equal in both runs for a particular draw, so the
                    // differences are counted, and the frame as a whole needs at least one.
                    projected += value != other->second;
                } else {
                    EXPECT_EQ(value, other->second) << "draw " << i << ": " << name;
                }
            }
        }
        EXPECT_GT(projected, 0) << "the level and the objects are drawn through the other projection";
    }
    // Frame 20 comes before the key press at frame 25. A difference from the last frame shows that
    // the runs compared real movement and not a scene standing still.
    EXPECT_NE(own.back().positions.front(), own[20].positions.front()) << "the player walked";
}

TEST(FieldOfViewInMenus, TheSliderShowsTheViewAtOnceAndTheOptionsKeepIt) {
    testing_support::ScratchFolder dir;
    const std::string path = (dir / "settings.ini").string();
    testing_support::GameHarness h(0.05);
    h.game().UseSettings(Settings{}, path);
    ASSERT_TRUE(h.RunUntil(shell::GameState::Menu));
    ASSERT_TRUE(testing_support::ClickControl(h, 3));
    platform::Dialog& options = h.game().GetMenus().GetDialog(3);
    using shell::Menus;
    // The scale of 1.811 across at 4:3 means an angle of 2 * atan(1 / 1.811), about 57.8 degrees,
    // shown rounded as 58.
    EXPECT_EQ(options.GetStatic(Menus::FieldOfViewNumberId)->Text(), "58") << "the game's own across 4:3";
    const platform::Rect track = options.GetSlider(Menus::FieldOfViewSliderId)->Bounds();
    // Two pixels in from the right end and at mid height, the click still falls on the track and
    // is near enough to its end to choose the largest value.
    testing_support::Click(h, track.right - 2, (track.top + track.bottom) / 2);
    EXPECT_EQ(options.GetStatic(Menus::FieldOfViewNumberId)->Text(), "110");
    EXPECT_NEAR(h.game().GetCamera().HorizontalDegrees(), 110, 1e-3f) << "at once, before the options close";
    // The file is read back only after the options are left through their Back button; the camera
    // check above comes before that.
    ASSERT_TRUE(testing_support::ClickControl(h, Menus::OptionsBackId));
    std::ostringstream report;
    EXPECT_EQ(shell::LoadSettings(path, report).fieldOfView, 110);
    // A wider window keeps the chosen width of view.
    ASSERT_TRUE(h.framework().ResizeWindow(1920, 1080));
    // Going from 4:3 to 16:9 with the angle across held at 110 degrees, the view has to become
    // lower, from about 94 to 78 degrees, so the projection must be worked out again for the new
    // shape.
    h.RunFrames(1);
    EXPECT_NEAR(h.game().GetCamera().HorizontalDegrees(), 110, 1e-3f);
}

TEST(FieldOfViewFile, WholeDegreesFrom60To110AreKeptAndAnyOtherValueIsReported) {
    const struct {
        const char* value;
        // Empty for a value that is refused: the setting then stays unset instead of being moved
        // to the nearest limit, so 111 does not become 110.
        std::optional<int> kept;
    } lines[] = {{"90", 90},  {"60", 60},   {"110", 110}, {"59", {}},
                 {"111", {}}, {"90.5", {}}, {"wide", {}}, {"", {}}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.value);
        testing_support::ScratchFolder dir;
        const std::string path = (dir / "settings.ini").string();
        std::ofstream(path) << "field_of_view = " << line.value << "\n";
        std::ostringstream report;
        EXPECT_EQ(shell::LoadSettings(path, report).fieldOfView, line.kept);
        // The position is checked, not just the presence: for a refused value the words must first
        // appear four characters beyond the path's length, and for a kept one npos means they do
        // not appear at all.
        EXPECT_EQ(report.str().find("field_of_view must be"), line.kept ? std::string::npos : path.size() + 4)
            << report.str();
        if (line.kept) {
            Settings s;
            s.fieldOfView = line.kept;
            // The newlines on both sides make the match a whole line, so a written 600 would not
            // pass for 60.
            EXPECT_NE(shell::SettingsText(s).find(std::string("\nfield_of_view = ") + line.value + "\n"),
                      std::string::npos);
        }
    }
}

} // namespace
