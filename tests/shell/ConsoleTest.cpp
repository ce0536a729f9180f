// The developer console: its slide, its editing and its six commands.
#include "GameHarness.h"
#include "PanelsDrawn.h"
#include "TextReader.h"

#include "DataMod/ObjectFactories.h"
#include "objects/Player.h"
#include "platform/Keys.h"
#include "platform/ScreenVertex.h"
#include "render/SceneRenderer.h"
#include "shell/Console.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Enters a line and runs it: each character goes in as a key code, and 13, the Enter key, executes
// the line. The cast keeps a character with its high bit set from becoming a negative code. The
// console must be open, or the keys are ignored.
void Type(Console& c, const std::string& text) {
    for (char ch : text) {
        c.Key(static_cast<unsigned char>(ch));
    }
    c.Key(13);
}

// Each Render covers a tenth of the distance still to go, so the slide runs from -100 to -90, then
// -81, and nears 0 without jumping there. It moves by calls, not by the time passed in.
TEST(ConsoleSlide, OpensInATenthOfTheWayEachFrame) {
    platform::NullDevice device({1024, 768});
    Console c;
    c.Toggle();
    c.Render(device, 0, 0);
    EXPECT_FLOAT_EQ(c.Slide(), -90.0f);
    // With the call above this makes 44 renders: 100 * 0.9^44 is about 0.97, the first value below
    // 1.
    for (int i = 1; i < 44; ++i) {
        c.Render(device, 0, 0);
    }
    EXPECT_GT(c.Slide(), -1.0f);
    EXPECT_LE(c.Slide(), 0.0f);
    c.Toggle();
    c.Render(device, 0, 0);
    // Closing works the same way towards -100: a tenth of the way from about -0.97 gives about
    // -10.9.
    EXPECT_LT(c.Slide(), -9.0f);
}

TEST(ConsoleEditing, TypesDigitsLettersAndSpacesAndIgnoresTheRest) {
    Console c;
    c.Key('A');
    EXPECT_EQ(c.Lines()[4], "") << "closed: typing does nothing";
    c.Toggle();
    // The codes are A, 7, space, b, a, two that type nothing (189 and 16), and Z. Letters keep the
    // case they were sent in.
    for (int vk : {65, 55, 32, 98, 97, 189, 16, 90}) {
        c.Key(vk);
    }
    EXPECT_EQ(c.Lines()[4], "A7 ba"
                            "Z");
    c.Key(8);
    EXPECT_EQ(c.Lines()[4], "A7 ba");
    // Five characters are left, so the last five of these ten presses meet an empty line.
    for (int i = 0; i < 10; ++i) {
        c.Key(8);
    }
    EXPECT_EQ(c.Lines()[4], "") << "backspace on an empty line leaves it empty";
}

TEST(ConsoleEditing, ExecutedTextMovesUpTheHistory) {
    Console c;
    c.Toggle();
    for (const char* t : {"ONE", "TWO", "THREE", "FOUR", "FIVE"}) {
        Type(c, t);
    }
    EXPECT_EQ(c.Lines()[0], "TWO");
    EXPECT_EQ(c.Lines()[3], "FIVE");
    EXPECT_EQ(c.Lines()[4], "");
}

// Starts each test in the main menu with the console already open, so a test's first Toggle closes
// it. Nothing is rendered after that Toggle, so the slide still has its way to go.
class ConsoleCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        console().Toggle();
    }
    Console& console() { return h.game().GetConsole(); }
    testing_support::GameHarness h;
};

// The rows build on each other: GA and GN set the orientation, while FPS and POS flip a flag that
// stays until the same word comes again. Text that is no command, such as "gn", still moves into
// the history.
TEST_F(ConsoleCommands, OrientationAndSceneLines) {
    const struct {
        const char* text;
        int orientation;
        bool fps;
        bool pos;
    } steps[] = {{"GA", 1, false, false}, {"GN", 0, false, false}, {"FPS", 0, true, false},
                 {"POS", 0, true, true},  {"FPS", 0, false, true}, {"gn", 0, false, true},
                 {"POS", 0, false, false}};
    // The renderer is shared by the whole process, so flags left by another test would turn these
    // expectations round.
    render::SceneRenderer::Get().showFps = false;
    render::SceneRenderer::Get().showPosition = false;
    for (const auto& s : steps) {
        Type(console(), s.text);
        EXPECT_EQ(h.game().OrientationMode(), s.orientation) << s.text;
        EXPECT_EQ(render::SceneRenderer::Get().showFps, s.fps) << s.text;
        EXPECT_EQ(render::SceneRenderer::Get().showPosition, s.pos) << s.text;
        EXPECT_EQ(console().Lines()[3], s.text);
    }
}

// Commands are matched by case. The dialog and the score are set up first so that there is
// something for "menu" to leave alone and for MENU to reset. No frame runs after the command, so
// the state is still EnterMenu.
TEST_F(ConsoleCommands, MenuReturnsToTheMainMenuAndLowerCaseDoesNot) {
    h.game().GetMenus().ShowDialog(3);
    h.game().Play().GetTally().AddScore(500);
    Type(console(), "menu");
    EXPECT_EQ(h.game().State(), GameState::Menu);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 3);
    Type(console(), "MENU");
    EXPECT_EQ(h.game().State(), GameState::EnterMenu);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0);
    EXPECT_EQ(h.game().Play().GetTally().Score(), 0);
    EXPECT_EQ(console().Lines()[3], "MENU");
}

TEST_F(ConsoleCommands, QuitShutsTheFrameworkDown) {
    Type(console(), "QUIT");
    EXPECT_TRUE(h.framework().IsQuitting());
}

// The framework takes keyboard scan codes, such as 16 for Q, and not the character codes that
// Console::Key is given. The key that opens the console must not type anything itself, so the line
// ends up as "QE".
TEST_F(ConsoleCommands, TheKeyLeftOfOneTogglesAndOtherKeysType) {
    console().Toggle();                                                // closed again
    h.framework().Dispatch({platform::InputEvent::Type::KeyDown, 41}); // the key left of 1
    EXPECT_TRUE(console().IsOpen());
    h.framework().Dispatch({platform::InputEvent::Type::KeyDown, 16}); // Q
    h.framework().Dispatch({platform::InputEvent::Type::KeyUp, 16});
    h.framework().Dispatch({platform::InputEvent::Type::KeyDown, 18}); // E
    EXPECT_EQ(console().Lines()[4], "QE");
}

TEST_F(ConsoleCommands, DrawnInTheMenuAndHiddenOnImageScreens) {
    Type(console(), "HELLO");
    h.device().ForgetDraws();
    h.RunFrames(1);
    bool sawPanel = false;
    for (const auto& d : h.device().Draws()) {
        // The panel is recognised by its shape: a fan of two triangles in screen vertices.
        sawPanel = sawPanel || (d.stride == sizeof(platform::ScreenVertex) &&
                                d.type == platform::PrimitiveType::TriangleFan && d.primitiveCount == 2);
    }
    EXPECT_TRUE(sawPanel);
    h.game().SetState(GameState::GameOver);
    // A deadline far ahead keeps the game-over screen from running out during the frame below.
    h.game().SetStateDeadline(1e9f);
    h.device().ForgetDraws();
    h.RunFrames(1);
    // The console is still open here, so a single draw means it was left out and not merely
    // closed.
    ASSERT_EQ(h.device().Draws().size(), 1u) << "only the game-over image";
}

} // namespace

namespace {

// Open, the panel hangs from the top of the screen across nearly all its width; the history
// lines stand above the input line, which starts with the prompt and ends with the caret in the
// first half of every second. Closed, nothing of it is drawn.
TEST_F(ConsoleCommands, ThePanelSpansTheScreenAndTheInputLineHasThePromptAndABlinkingCaret) {
    Type(console(), "ONE");
    Type(console(), "TWO");
    console().Key('G');
    console().Key('A');
    platform::NullDevice& device = h.device();
    // Lets the slide settle: after 80 renders about 0.02 of the first 100 is left, well inside the
    // one-pixel tolerance on the panel's top.
    for (int i = 0; i < 80; ++i) {
        console().Render(device, 0, 0);
    }
    ASSERT_NE(console().GetFont(), nullptr);
    platform::Font& font = *console().GetFont();
    testing_support::TextReader reader(font, device);
    // Forgets the old draws first, so the reader and the panel checks see exactly one render at
    // the given time.
    auto frame = [&](double time) {
        device.ForgetDraws();
        console().Render(device, time, 0);
        return reader.Read(device.Draws());
    };

    const std::vector<testing_support::DrawnText> shown = frame(3.25);
    // Only two of the four history places are filled, and the empty ones draw no text, so two
    // entries and the input line remain.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "ONE");
    EXPECT_EQ(shown[1].text, "TWO");
    EXPECT_EQ(shown[2].text, "> GA_");
    EXPECT_EQ(shown[2].x, shown[0].x) << "the prompt starts where the history does";
    EXPECT_EQ(shown[1].y - shown[0].y, font.LineHeight());
    EXPECT_EQ(shown[2].y - shown[1].y, font.LineHeight());
    EXPECT_GE(font.LineHeight(), 24) << "a size one can read";

    const std::vector<testing_support::DrawnPanel> panels = testing_support::PanelsDrawn(device.Draws());
    ASSERT_EQ(panels.size(), 1u);
    const render::PanelBox& box = panels[0].box;
    EXPECT_FALSE(panels[0].dimmedBehind);
    EXPECT_NEAR(box.top, 0, 1) << "open: at the top of the screen";
    EXPECT_GE(box.right - box.left, 0.9f * 1024);
    // Left and right edges that add up to the screen's width leave equal margins on both sides.
    EXPECT_NEAR(box.left + box.right, 1024, 1) << "centred";
    for (const auto& text : shown) {
        EXPECT_GT(text.x, box.left) << text.text;
        EXPECT_GT(text.y, box.top) << text.text;
        EXPECT_LE(text.y + font.LineHeight(), box.bottom) << text.text;
    }

    // Only the fraction of a second counts: at .25 the caret is shown, at .75 it is not.
    const std::vector<testing_support::DrawnText> blinked = frame(3.75);
    ASSERT_EQ(blinked.size(), 3u);
    EXPECT_EQ(blinked[2].text, "> GA") << "the caret's dark half-second";
    EXPECT_EQ(console().Lines()[4], "GA") << "the input itself has neither";

    console().Toggle();
    for (int i = 0; i < 80; ++i) {
        console().Render(device, 0, 0);
    }
    EXPECT_TRUE(frame(3.25).empty());
    EXPECT_TRUE(device.Draws().empty()) << "closed: no panel either";
}

TEST_F(ConsoleCommands, EnterRunsTheCommandNotTheDialogBehind) {
    // Typed through the framework, as a player would: the main menu's Enter key stays put.
    for (const char* key : {"G", "A", "Return"}) {
        int dik = platform::KeyByName(key)->dik;
        h.framework().Dispatch({platform::InputEvent::Type::KeyDown, dik});
        h.framework().Dispatch({platform::InputEvent::Type::KeyUp, dik});
    }
    // The orientation shows that Return reached the console and ran GA, and the unchanged dialog
    // shows that the menu did not get the same key.
    EXPECT_EQ(h.game().OrientationMode(), 1);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0);
    console().Toggle();
    h.framework().Dispatch({platform::InputEvent::Type::KeyDown, platform::Dik::Return});
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 1) << "with the console closed Enter is the dialog's again";
    EXPECT_EQ(console().Lines()[4], "") << "and the console hears nothing of it";
}

// The same keys are struck with the console closed and then open, to show that an open console
// takes them away from the player.
TEST(GameKeys, QAndESwitchThePlayersWeaponInPlayUnlessTheConsoleIsOpen) {
    datamod::RegisterObjectFactories();
    testing_support::GameHarness h(0.05);
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().SetState(GameState::LoadLevel);
    ASSERT_TRUE(h.RunUntil(GameState::Playing, 3));
    auto& players = *h.world().Objects(KindPlayer);
    ASSERT_EQ(players.size(), 1u);
    auto* player = dynamic_cast<objects::Player*>(players.front().get());
    ASSERT_NE(player, nullptr);
    // Runs a frame after the press and another after the release, so the game sees each of them in
    // a frame of its own.
    auto strike = [&](int dik) {
        h.framework().Dispatch({platform::InputEvent::Type::KeyDown, dik});
        h.RunFrames(1);
        h.framework().Dispatch({platform::InputEvent::Type::KeyUp, dik});
        h.RunFrames(1);
    };
    ASSERT_EQ(player->CurrentWeaponName(), "Laser");
    strike(platform::Dik::Q);
    EXPECT_EQ(player->CurrentWeaponName(), "Bomb");
    strike(platform::Dik::E);
    EXPECT_EQ(player->CurrentWeaponName(), "Laser");
    h.game().GetConsole().Toggle();
    strike(platform::Dik::Q);
    EXPECT_EQ(player->CurrentWeaponName(), "Laser");
    // Only the last Q is there: the two strikes made while the console was closed were not typed
    // into it.
    EXPECT_EQ(h.game().GetConsole().Lines()[4], "Q");
}

} // namespace
