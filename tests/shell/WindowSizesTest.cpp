// The game laid out for the size its window really has, at every size players' screens give,
// reached by a resize from another size and by the full-screen toggle: the title picture whole,
// centred, with black bands; every dialog and its panel centred and inside the window, its
// buttons clickable exactly where they are drawn; the 3-D view at the window's aspect; the HUD
// inside the window.
#include "GameHarness.h"
#include "PanelsDrawn.h"
#include "PlayerInput.h"

#include "platform/ScreenVertex.h"
#include "shell/Menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace shell;
using platform::BackBufferDesc;
using testing_support::GameHarness;

namespace {

const BackBufferDesc sizes[] = {{800, 600},  {1024, 768},  {1280, 1024},
                                {1600, 900}, {1920, 1080}, {2560, 1080}};

std::string Name(const BackBufferDesc& s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

struct Box {
    float left, top, right, bottom;
};

// The screen quads a frame drew with a texture: a full-screen picture is a fan of two
// triangles, a control's atlas cell a list of two.
std::vector<Box> TexturedQuads(const std::vector<platform::DrawRecord>& draws,
                               const platform::Texture* texture) {
    std::vector<Box> boxes;
    for (const platform::DrawRecord& d : draws) {
        if (d.texture != texture || d.stride != sizeof(platform::ScreenVertex)) {
            continue;
        }
        const std::size_t count = d.vertices.size() / sizeof(platform::ScreenVertex);
        std::vector<platform::ScreenVertex> v(count);
        std::memcpy(v.data(), d.vertices.data(), count * sizeof(platform::ScreenVertex));
        const std::size_t step = d.type == platform::PrimitiveType::TriangleFan ? 4 : 6;
        for (std::size_t i = 0; i + step <= count; i += step) {
            boxes.push_back({v[i].x, v[i].y, v[i + 2].x, v[i + 2].y});
        }
    }
    return boxes;
}

class WindowSizes : public ::testing::Test {
  protected:
    // Everything laid out for `size`, which the window has now.
    static void ExpectLaidOutFor(GameHarness& h, const BackBufferDesc& size) {
        ASSERT_EQ(h.device().BackBuffer().width, size.width);
        ASSERT_EQ(h.device().BackBuffer().height, size.height);
        const auto w = static_cast<float>(size.width), hh = static_cast<float>(size.height);
        shell::Menus& menus = h.game().GetMenus();

        // The title: the largest 4:3 rectangle the window holds, centred, black around it.
        menus.ShowDialog(0);
        h.device().ForgetDraws();
        h.RunFrames(1);
        EXPECT_EQ(h.device().LastClearColor(), Game::PictureBandColor);
        const std::vector<Box> title = TexturedQuads(h.device().Draws(), h.game().GetScreens().Title());
        ASSERT_EQ(title.size(), 1u);
        const Box& t = title[0];
        EXPECT_GE(t.left, 0);
        EXPECT_GE(t.top, 0);
        EXPECT_LE(t.right, w);
        EXPECT_LE(t.bottom, hh);
        EXPECT_NEAR(t.left + t.right, w, 1);
        EXPECT_NEAR(t.top + t.bottom, hh, 1);
        EXPECT_TRUE(t.left == 0 || t.top == 0) << "as large as the window holds";
        EXPECT_NEAR((t.right - t.left) * 3, (t.bottom - t.top) * 4, 4) << "the picture's own shape";

        // Every dialog: inside the window, centred, drawn where its controls are.
        for (int d : {0, 1, 2, 3, shell::Menus::ControlsDialog}) {
            SCOPED_TRACE("dialog " + std::to_string(d));
            menus.ShowDialog(d);
            h.device().ForgetDraws();
            h.RunFrames(1);
            const platform::Dialog& dialog = menus.GetDialog(d);
            platform::Rect all = dialog.Controls().front()->Bounds();
            std::vector<Box> drawn = TexturedQuads(h.device().Draws(), dialog.ControlTexture());
            platform::Rect buttons{};
            for (const auto& control : dialog.Controls()) {
                const platform::Rect r = control->Bounds();
                all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                       std::max(all.bottom, r.bottom)};
                if (control->Type() != platform::ControlType::Button) {
                    continue;
                }
                buttons =
                    buttons.right > buttons.left
                        ? platform::Rect{std::min(buttons.left, r.left), std::min(buttons.top, r.top),
                                         std::max(buttons.right, r.right), std::max(buttons.bottom, r.bottom)}
                        : r;
                const bool found = std::any_of(drawn.begin(), drawn.end(), [&](const Box& b) {
                    return b.left == r.left && b.top == r.top && b.right == r.right && b.bottom == r.bottom;
                });
                EXPECT_TRUE(found) << control->Text() << " is drawn where it takes clicks";
            }
            // The setup's and the options' column of buttons stands in the middle, the numbers beside
            // their sliders out to the right; every other dialog is centred as a whole.
            const platform::Rect& centred = d == 1 || d == 3 ? buttons : all;
            EXPECT_NEAR(centred.left + centred.right, size.width, 2) << "centred";
            EXPECT_GE(all.left, 0);
            EXPECT_GE(all.top, 0);
            EXPECT_LE(all.right, size.width);
            EXPECT_LE(all.bottom, size.height);
            if (d != 0) {
                // The main menu keeps its place on the title's lower part; the others stand in
                // the middle, and so does their panel.
                EXPECT_NEAR(all.top + all.bottom, size.height, 2);
                const std::vector<testing_support::DrawnPanel> panels =
                    testing_support::PanelsDrawn(h.device().Draws());
                ASSERT_EQ(panels.size(), 1u);
                const render::PanelBox& p = panels[0].box;
                EXPECT_NEAR(p.left + p.right, w, 1);
                EXPECT_GE(p.left, 0);
                EXPECT_GE(p.top, 0);
                EXPECT_LE(p.right, w);
                EXPECT_LE(p.bottom, hh);
            }
        }

        // Clicked where it is drawn, a button does what it says: Credits opens the credits, their
        // Back the main menu again.
        menus.ShowDialog(0);
        const platform::Rect credits = menus.GetDialog(0).GetButton(2)->Bounds();
        testing_support::Click(h, (credits.left + credits.right) / 2, (credits.top + credits.bottom) / 2);
        EXPECT_EQ(menus.ActiveDialog(), 2);
        const platform::Rect back = menus.GetDialog(2).GetButton(18)->Bounds();
        testing_support::Click(h, back.left + 2, back.top - 3);
        EXPECT_EQ(menus.ActiveDialog(), 2) << "a click just above the button misses it";
        testing_support::Click(h, back.left + 2, back.bottom - 2);
        EXPECT_EQ(menus.ActiveDialog(), 0);

        // The 3-D view at the window's aspect, the HUD's parts inside the window.
        EXPECT_FLOAT_EQ(h.game().GetCamera().aspect, w / hh);
        const Hud& hud = h.game().GetHud();
        EXPECT_GE(hud.PanelPosition().y, 0);
        EXPECT_LE(hud.HintPosition().x + 260, w);
        EXPECT_GE(hud.PagePosition().x, 0);
        EXPECT_GE(hud.PagePosition().y, 0);
        EXPECT_LE(hud.PagePosition().x + 1024 * hud.PageScale(), w);
        EXPECT_LE(hud.PagePosition().y + 480 * hud.PageScale(), hh);
    }
};

TEST_F(WindowSizes, EverySizeReachedByAResizeIsLaidOutForIt) {
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const BackBufferDesc& size = sizes[i];
        const BackBufferDesc& before = sizes[(i + 1) % std::size(sizes)];
        SCOPED_TRACE(Name(before) + " resized to " + Name(size));
        GameHarness h(0.1, before.width, before.height);
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        ASSERT_TRUE(h.framework().ResizeWindow(size.width, size.height));
        h.RunFrames(1);
        ExpectLaidOutFor(h, size);
    }
}

TEST_F(WindowSizes, EveryScreenFilledByTheFullScreenToggleIsLaidOutForIt) {
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const BackBufferDesc& screen = sizes[i];
        const BackBufferDesc& window = sizes[(i + 2) % std::size(sizes)];
        SCOPED_TRACE(Name(window) + " made full screen on " + Name(screen));
        GameHarness h(0.1, window.width, window.height, {}, screen);
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        ASSERT_TRUE(h.framework().ToggleFullScreen());
        ExpectLaidOutFor(h, screen);
        // And back to the window's own size.
        ASSERT_TRUE(h.framework().ToggleFullScreen());
        ExpectLaidOutFor(h, window);
    }
}

} // namespace
