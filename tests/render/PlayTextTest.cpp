// The play screen's text on the headless backend: the score and doughnut lines keep a margin
// from the screen's edges, and the level's tally (its heading, score, doughnuts and time) stands
// on a panel between those lines and the reticle in the middle.
#include "GameHarness.h"
#include "PanelsDrawn.h"
#include "TextReader.h"

#include "render/SceneRenderer.h"
#include "render/ScreenPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace shell;
using testing_support::DrawnText;
using testing_support::GameHarness;
using testing_support::TextReader;

namespace {

std::vector<render::PanelBox> Panels(const std::vector<platform::DrawRecord>& draws) {
    std::vector<render::PanelBox> boxes;
    for (const testing_support::DrawnPanel& panel : testing_support::PanelsDrawn(draws)) {
        EXPECT_FALSE(panel.dimmedBehind) << "play stays as bright as it was around the panel";
        boxes.push_back(panel.box);
    }
    return boxes;
}

// The lines themselves, without their shadows (each line is drawn twice, the shadow first).
std::vector<DrawnText> Lines(const TextReader& reader, const std::vector<platform::DrawRecord>& draws) {
    std::vector<DrawnText> lines;
    const std::vector<DrawnText> texts = reader.Read(draws);
    for (std::size_t i = 1; i < texts.size(); i += 2) {
        lines.push_back(texts[i]);
    }
    return lines;
}

class Tally : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(h.RunUntil(GameState::Menu)); }
    void TearDown() override { render::SceneRenderer::Get().levelCompleteBanner = false; }

    // One frame of the scene with this text and the banner on, without the game around it.
    void Draw(render::SceneText text) {
        text.font = h.game().GetPlayView().GameFont();
        render::SceneRenderer& scene = render::SceneRenderer::Get();
        scene.levelCompleteBanner = true;
        h.device().ForgetDraws();
        scene.Render(h.device(), 0, 0, h.game().GetCamera(), text, nullptr, h.world());
    }

    GameHarness h;
};

TEST_F(Tally, ShowsTheLevelItsScoreDoughnutsAndMinutesAndSeconds) {
    const struct {
        int levelIndex, score, levelDoughnuts;
        double levelTime;
        std::vector<std::string> lines;
    } cases[] = {
        {1, 300, 4, 83.4, {"Level 2 Complete!", "Score: 300", "Doughnuts: 4", "Time: 1:23"}},
        {-1, 0, 0, 0, {"Level Complete!", "Score: 0", "Doughnuts: 0", "Time: 0:00"}},
        {0, 12345, 17, 59.999, {"Level 1 Complete!", "Score: 12345", "Doughnuts: 17", "Time: 0:59"}},
        {2, 5, 1, 3600, {"Level 3 Complete!", "Score: 5", "Doughnuts: 1", "Time: 60:00"}},
    };
    platform::Font& font = *h.game().GetPlayView().GameFont();
    TextReader reader(font, h.device());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front() + " " + c.lines.back());
        render::SceneText text;
        text.levelIndex = c.levelIndex;
        text.score = c.score;
        text.levelDoughnuts = c.levelDoughnuts;
        text.levelTime = c.levelTime;
        // What the lines at the top show differs, so a tally line cannot be one of them.
        text.shownScore = 77;
        text.doughnuts = 99;
        Draw(text);
        const std::vector<DrawnText> lines = Lines(reader, h.device().Draws());
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0].text, "Score: 77");
        EXPECT_EQ(lines[1].text, "Doughnuts: 99");
        const std::vector<render::PanelBox> panels = Panels(h.device().Draws());
        ASSERT_EQ(panels.size(), 1u);
        const render::PanelBox& box = panels.front();
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const DrawnText& line = lines[2 + i];
            EXPECT_EQ(line.text, c.lines[i]);
            const int width = font.MeasureWidth(line.text);
            EXPECT_GE(line.x, box.left) << line.text;
            EXPECT_LE(line.x + width, box.right) << line.text;
            EXPECT_GE(line.y, box.top) << line.text;
            EXPECT_LE(line.y + font.LineHeight(), box.bottom) << line.text;
            EXPECT_NEAR(line.x + width / 2.0, 512, 1.0) << "centred: " << line.text;
            if (i > 0) {
                EXPECT_GE(line.y, lines[2 + i - 1].y + font.LineHeight()) << "under the line before";
            }
        }
    }
}

TEST_F(Tally, IsOnlyDrawnDuringTheBanner) {
    render::SceneText text;
    text.font = h.game().GetPlayView().GameFont();
    render::SceneRenderer::Get().levelCompleteBanner = false;
    h.device().ForgetDraws();
    render::SceneRenderer::Get().Render(h.device(), 0, 0, h.game().GetCamera(), text, nullptr, h.world());
    EXPECT_TRUE(Panels(h.device().Draws()).empty());
    Draw(text);
    EXPECT_EQ(Panels(h.device().Draws()).size(), 1u);
}

// On screens of several shapes: the score line's text starts a margin in from the left and top
// edges, the doughnut line's ends a margin in from the right edge, and the tally's panel stands
// centred below both lines, clear of the middle of the screen where one is tall enough.
TEST(PlayText, KeepsItsMarginsAndTheTallyClearOfTheTopLinesAndTheReticle) {
    constexpr int margin = 16; // at least
    const struct {
        int width, height;
        bool roomAboveTheMiddle;
    } screens[] = {{1024, 768, true}, {1366, 768, true}, {1920, 1080, true}, {800, 480, false}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        GameHarness h(0.1, screen.width, screen.height);
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        h.game().SetState(GameState::LevelComplete);
        h.game().SetStateDeadline(1e9f);
        render::SceneRenderer::Get().levelCompleteBanner = true;
        platform::Font& font = *h.game().GetPlayView().GameFont();
        TextReader reader(font, h.device());
        h.RunFrames(1);
        render::SceneRenderer::Get().levelCompleteBanner = false;
        const std::vector<DrawnText> lines = Lines(reader, h.device().Draws());
        ASSERT_GE(lines.size(), 2u);
        const DrawnText &score = lines[0], &doughnuts = lines[1];
        ASSERT_EQ(score.text, "Score: 0");
        ASSERT_EQ(doughnuts.text, "Doughnuts: 0");
        EXPECT_GE(score.x, margin);
        EXPECT_GE(score.y, margin);
        EXPECT_GE(doughnuts.y, margin);
        EXPECT_LE(doughnuts.x + font.MeasureWidth(doughnuts.text), screen.width - margin);
        EXPECT_GT(doughnuts.x, screen.width / 2) << "on the right";

        const std::vector<render::PanelBox> panels = Panels(h.device().Draws());
        ASSERT_EQ(panels.size(), 1u);
        const render::PanelBox& box = panels.front();
        EXPECT_NEAR((box.left + box.right) / 2, screen.width / 2.0f, 1.0f);
        EXPECT_GE(box.top - render::ScreenPanel::EdgeWidth, score.y + font.LineHeight())
            << "below the score line";
        if (screen.roomAboveTheMiddle) {
            // The reticle is about 30 pixels across at the middle.
            EXPECT_LT(box.bottom + render::ScreenPanel::EdgeWidth, screen.height / 2.0f - 30);
        }
    }
}

} // namespace
