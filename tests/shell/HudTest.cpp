// The HUD over the play screen: where its elements go for a back buffer, which gauge step and
// weapon icon show, and when the tutorial pages and the fading hint of the first level appear.
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "objects/Player.h"
#include "objects/Weapon.h"
#include "platform/ScreenVertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace shell;
using platform::Vec3;

namespace {

// One image the HUD drew: its file, top-left corner and colour.
struct Drawn {
    std::string image;
    float x = 0, y = 0;
    platform::Color color = 0;
};

// The fixture runs the game as far as the menu and then tests the HUD on its own: a test puts a
// player into the world, picks a level number, and calls Render without playing a frame. What a
// draw showed is read back from the device's recorded draws, with imageNames turning texture
// pointers into file names again.
class HudOverPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        const char* names[] = {"H_Bomb.png",     "H_Laser.png",    "H_skin.png",   "tutorial00.png",
                               "tutorial01.png", "tutorial02.png", "health01.png", "health02.png",
                               "health03.png",   "health04.png",   "health05.png", "health06.png",
                               "health07.png",   "health08.png",   "health09.png", "health10.png"};
        for (const char* name : names) {
            // The map works because a later load of the same name gives the pointer the HUD draws
            // with. An image missing from this list would come back from Render as "?" and fail
            // the comparison of names.
            platform::Texture* t = h.game().Textures().LoadTexture(name);
            ASSERT_NE(t, nullptr) << name;
            imageNames[t] = name;
        }
    }
    // The default place is out of reach of the hint points, so a test that doesn't care about the
    // hint gets only the panel and, from ten health up, the gauge.
    objects::Player& AddPlayer(const Vec3& at = {100, 100, 100}) {
        auto* p = dynamic_cast<objects::Player*>(h.world().CreateObject("Player", KindPlayer));
        EXPECT_NE(p, nullptr);
        p->position = at;
        return *p;
    }
    // What one draw of the HUD shows, in drawing order.
    std::vector<Drawn> Render() {
        // The device keeps its draws until told to forget them, so without this the result would
        // also hold those of earlier frames.
        h.device().ForgetDraws();
        h.game().GetHud().Render(h.device(), 0, 0);
        std::vector<Drawn> out;
        for (const auto& d : h.device().Draws()) {
            // A draw's vertices are raw bytes, so the first one is copied out rather than cast in
            // place. It is the image's top-left corner, and its colour stands for the whole image.
            platform::ScreenVertex v;
            EXPECT_GE(d.vertices.size(), sizeof v);
            std::memcpy(&v, d.vertices.data(), sizeof v);
            auto name = imageNames.find(d.texture);
            out.push_back({name == imageNames.end() ? "?" : name->second, v.x, v.y, v.color});
        }
        return out;
    }
    // Comparing the list of names checks the number of images and their drawing order at once.
    static std::vector<std::string> Images(const std::vector<Drawn>& drawn) {
        std::vector<std::string> names;
        for (const auto& d : drawn) {
            names.push_back(d.image);
        }
        return names;
    }

    testing_support::GameHarness h;
    std::map<const platform::Texture*, std::string> imageNames;
};

TEST_F(HudOverPlay, ElementsAreLaidOutForTheBackBuffer) {
    Hud& hud = h.game().GetHud();
    // The harness starts with a back buffer of 1024 x 768. The panel goes 20 from the left and 300
    // above the bottom (768 - 300 = 468), the hint 280 from the right and 75 above the bottom (744
    // and 693), and the page is centred: (768 - 480) / 2 = 144.
    EXPECT_EQ(hud.PanelPosition(), (Vec3{20, 468, 0}));
    EXPECT_EQ(hud.PagePosition(), (Vec3{0, 144, 0}));
    EXPECT_EQ(hud.PageScale(), 1.0f);
    EXPECT_EQ(hud.HintPosition(), (Vec3{744, 693, 0}));
    // The 1024 x 480 tutorial pages stay whole: their own size where it fits, else smaller.
    const struct {
        // The page's scale is the smallest of 1, width / 1024 and height / 480, and the scaled
        // page is centred with fractions dropped. For 800 x 600 the scale is 0.78125, so the page
        // is 375 high and starts at (600 - 375) / 2 = 112.5, which becomes 112. For 2560 x 400 the
        // height decides: 853.3 wide, so x is 853.
        int width, height;
        Vec3 panel, page, hint;
        float pageScale;
    } cases[] = {
        {1280, 720, {20, 420, 0}, {128, 120, 0}, {1000, 645, 0}, 1.0f},
        {1023, 767, {20, 467, 0}, {0, 143, 0}, {743, 692, 0}, 1023.0f / 1024}, // halves in whole pixels
        {800, 600, {20, 300, 0}, {0, 112, 0}, {520, 525, 0}, 800.0f / 1024},
        {2560, 400, {20, 100, 0}, {853, 0, 0}, {2280, 325, 0}, 400.0f / 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        hud.Lost();
        // The layout follows the size passed here and not the device's own back buffer, so one
        // device serves for the whole table.
        hud.Reset(h.device(), {c.width, c.height});
        EXPECT_EQ(hud.PanelPosition(), c.panel);
        EXPECT_EQ(hud.PagePosition(), c.page);
        EXPECT_FLOAT_EQ(hud.PageScale(), c.pageScale);
        EXPECT_EQ(hud.HintPosition(), c.hint);
    }
}

TEST_F(HudOverPlay, ThePanelShowsTheSkinTheWeaponAndTheGaugeInItsColours) {
    AddPlayer().health = 100;
    h.game().SelectLevel(1); // no tutorial images
    const std::vector<Drawn> drawn = Render();
    ASSERT_EQ(Images(drawn), (std::vector<std::string>{"H_skin.png", "H_Laser.png", "health10.png"}));
    // The skin and the weapon icon share a corner, and the icon comes second so that it lies on
    // top of the skin.
    EXPECT_EQ(drawn[0].x, 20);
    EXPECT_EQ(drawn[0].y, 468);
    EXPECT_EQ(drawn[0].color, platform::MakeArgb(255, 225, 40, 0));
    EXPECT_EQ(drawn[1].x, 20);
    EXPECT_EQ(drawn[1].y, 468);
    EXPECT_EQ(drawn[1].color, platform::MakeArgb(255, 225, 255, 40));
    // With the panel at 20, the gauge begins at 20 - 40 = -20, partly beyond the left edge of the
    // screen.
    EXPECT_EQ(drawn[2].x, -20) << "the gauge sits 40 pixels left of the panel";
    EXPECT_EQ(drawn[2].y, 468);
    EXPECT_EQ(drawn[2].color, platform::MakeArgb(255, 40, 255, 40));
}

TEST_F(HudOverPlay, TheGaugeShowsTenthsOfHealthAndKeepsItsStepBelowTen) {
    objects::Player& player = AddPlayer();
    h.game().SelectLevel(1);
    EXPECT_EQ(h.game().GetHud().GaugeImage(), nullptr) << "none before the first draw";
    // The rows depend on their order, since a health below ten keeps the step of the draw before.
    // 9.5 and 0 show health05 only because 55 came first. From ten up the tenths are cut, not
    // rounded (19.9 gives 1), and 120 stops at the tenth image.
    const struct {
        float health;
        const char* image;
    } steps[] = {{100, "health10.png"}, {55, "health05.png"},    {9.5f, "health05.png"}, {0, "health05.png"},
                 {10, "health01.png"},  {19.9f, "health01.png"}, {120, "health10.png"}};
    for (const auto& s : steps) {
        SCOPED_TRACE("health " + std::to_string(s.health));
        player.health = s.health;
        const std::vector<Drawn> drawn = Render();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(drawn[2].image, s.image);
    }
    // The step outlives a device reset and a new level.
    h.game().GetHud().Lost();
    h.game().GetHud().Reset(h.device(), h.device().BackBuffer());
    h.game().SelectLevel(2);
    // Health 3 chooses no step of its own, so the image seen next is the one left by the last row,
    // health 120.
    player.health = 3;
    EXPECT_EQ(Render()[2].image, "health10.png");
}

TEST_F(HudOverPlay, TheBombIconShowsForEveryWeaponButTheLaser) {
    // A weapon of some other name: only the laser has an icon of its own.
    class Beam : public objects::Weapon {
      public:
        Beam() : Weapon(1, 1) {}
        void Fire(objects::PlayFrame&, objects::GameObject&, const Vec3&, const Vec3&, Vec3*) override {}
        std::string Name() const override { return "Beam"; }
    };
    objects::Player& player = AddPlayer();
    player.weapons.push_back(std::make_unique<Beam>());
    h.game().SelectLevel(1);
    // The player carries the laser and the bomb, and Beam was added third. The four rounds show
    // laser, bomb and Beam, and then the selection wraps round to the laser.
    for (const char* icon : {"H_Laser.png", "H_Bomb.png", "H_Bomb.png", "H_Laser.png"}) {
        SCOPED_TRACE(player.CurrentWeaponName());
        EXPECT_EQ(Render()[1].image, icon);
        player.SelectNextWeapon();
    }
}

TEST_F(HudOverPlay, WithoutAPlayerNothingIsDrawn) {
    // The pages are off until toggled. They are switched on here so that an empty result covers
    // them as well as the panel.
    h.game().ToggleTutorial();
    EXPECT_TRUE(Render().empty());
}

TEST_F(HudOverPlay, APageShowsWithinTenUnitsOfItsPointOnTheFirstLevelOnly) {
    // Page points count from 0 and the page images from 1, so PagePoints[1] belongs to
    // tutorial02.png; tutorial00.png is the hint. The reach is strictly less than ten units: 9.9
    // away shows the page, 10.0 does not.
    const Vec3 second = Hud::PagePoints[1];
    objects::Player& player = AddPlayer();
    h.game().ToggleTutorial();
    const struct {
        int level;
        Vec3 at;
        std::vector<std::string> images;
    } cases[] = {
        {0, second + Vec3{9.9f, 0, 0}, {"H_skin.png", "H_Laser.png", "tutorial02.png"}},
        {0, second + Vec3{0, 0, -9.9f}, {"H_skin.png", "H_Laser.png", "tutorial02.png"}},
        {0, second + Vec3{10.0f, 0, 0}, {"H_skin.png", "H_Laser.png"}},
        {0, Hud::PagePoints[0], {"H_skin.png", "H_Laser.png", "tutorial01.png"}},
        {1, second, {"H_skin.png", "H_Laser.png"}},
        {2, second, {"H_skin.png", "H_Laser.png"}},
    };
    player.health = 5; // no gauge drawn yet: only the panel and what the level adds
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.at.x) + " " +
                     std::to_string(c.at.z));
        h.game().SelectLevel(c.level);
        player.position = c.at;
        const std::vector<Drawn> drawn = Render();
        EXPECT_EQ(Images(drawn), c.images);
        // A third image can only be the page here, because health 5 before a first gauge step
        // leaves the gauge out.
        if (drawn.size() == 3) {
            EXPECT_EQ(drawn[2].x, 0);
            EXPECT_EQ(drawn[2].y, 144);
            EXPECT_EQ(drawn[2].color, platform::MakeArgb(255, 255, 40, 40));
        }
    }
    // The second and third levels show no hint either.
    h.game().ToggleTutorial();
    h.game().SelectLevel(1);
    player.position = Hud::HintPoints[1];
    EXPECT_EQ(Images(Render()), (std::vector<std::string>{"H_skin.png", "H_Laser.png"}));
}

// The alpha belongs to the HUD and moves on with each hint drawn, so the calls to hintAlphas below
// continue one fade and can't be reordered.
TEST_F(HudOverPlay, TheHintFadesOutAndInOneStepADrawTwiceAsFastNearBothPoints) {
    objects::Player& player = AddPlayer(Hud::HintPoints[1]);
    player.health = 5;
    // The argument counts frames, not alphas: a frame adds one value for each time the hint was
    // drawn in it, which may be none, one or two.
    auto hintAlphas = [&](int frames) {
        std::vector<int> alphas;
        for (int i = 0; i < frames; ++i) {
            for (const Drawn& d : Render()) {
                if (d.image == "tutorial00.png") {
                    EXPECT_EQ(d.x, 744);
                    EXPECT_EQ(d.y, 693);
                    EXPECT_EQ(d.color & 0x00FFFFFFu, 0x00FFFF28u) << "yellow";
                    alphas.push_back(static_cast<int>(d.color >> 24));
                }
            }
        }
        return alphas;
    };
    std::vector<int> expected;
    // Down from 255 to 0 is 52 values and up from 5 to 255 another 51. Both ends appear once, and
    // the hint is still drawn at alpha 0. The closing 250 shows the fade turning round at the top,
    // which makes 104 frames.
    for (int a = 255; a >= 0; a -= 5) {
        expected.push_back(a);
    }
    for (int a = 5; a <= 255; a += 5) {
        expected.push_back(a);
    }
    expected.push_back(250);
    EXPECT_EQ(hintAlphas(static_cast<int>(expected.size())), expected);

    // Halfway between both points: two draws a frame, and the fade runs on from where it was.
    player.position = (Hud::HintPoints[0] + Hud::HintPoints[1]) * 0.5f;
    EXPECT_EQ(hintAlphas(2), (std::vector<int>{245, 240, 235, 230}));

    // Out of reach of both, or with the pages shown, no hint.
    player.position = {100, 100, 100};
    EXPECT_TRUE(hintAlphas(1).empty());
    player.position = Hud::HintPoints[1];
    h.game().ToggleTutorial();
    EXPECT_TRUE(hintAlphas(1).empty());
}

} // namespace
