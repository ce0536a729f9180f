// Font faces: the names the game asks for resolve to installed look-alikes, anything unknown
// to DejaVu Sans (never to a script face); text lands where the format puts it.
#include "platform/Font.h"
#include "platform/NullDevice.h"
#include "platform/Sprite.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The first two rows differ only in case and must give the same face. Both ask for weight 400 and
// still expect a bold file, so the boldness has to come from the word in the name. The family and
// file found depend on the fonts installed on the machine, which must include those listed.
TEST(FontFaces, GameFacesMapToInstalledLookAlikes) {
    const struct {
        const char* face;
        int weight;
        const char* family;
        const char* fileHint;
    } cases[] = {
        {"comic sans ms bold", 400, "Comic Neue", "Bold"},
        {"Comic Sans MS Bold", 400, "Comic Neue", "Bold"},
        {"curier", 400, "Courier Prime", ""},
        {"no such face at all", 400, "DejaVu Sans", ""},
        {"Brush Script MT", 400, "DejaVu Sans", ""},
        {"DejaVu Serif", 400, "DejaVu Serif", ""},
    };
    for (const auto& c : cases) {
        std::string family;
        std::string file = platform::ResolveFontFile(c.face, c.weight, false, &family);
        EXPECT_FALSE(file.empty()) << c.face;
        EXPECT_EQ(family, c.family) << c.face << " -> " << file;
        EXPECT_NE(file.find(c.fileHint), std::string::npos) << c.face << " -> " << file;
    }
}

TEST(FontDrawing, CentredTextSitsInTheMiddleOfItsRectangle) {
    platform::NullDevice device({640, 480});
    auto font = platform::Font::Create(device, "comic sans ms bold", 36, 0, 400, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->LineHeight(), 36);
    int width = font->MeasureWidth("Start");
    // A loose range, since the exact width depends on the installed face; it only rules out text
    // that is empty or far out of scale.
    EXPECT_GT(width, 40);
    EXPECT_LT(width, 200);
    font->DrawText("Start", {100, 100, 350, 142},
                   platform::TextFormat::Center | platform::TextFormat::VCenter |
                       platform::TextFormat::NoClip,
                   platform::MakeArgb(255, 255, 255, 255));
    ASSERT_EQ(device.Draws().size(), 1u);
    const auto& d = device.Draws()[0];
    EXPECT_EQ(d.primitiveCount, 10u) << "two triangles per letter";
    // Every glyph quad lies inside the rectangle, and the text's extent is centred.
    const float* v = reinterpret_cast<const float*>(d.vertices.data());
    float minX = 1e9f, maxX = -1e9f;
    // A vertex is 28 bytes, seven floats with x and y first, so vertex i starts at float 7 * i.
    for (std::size_t i = 0; i < d.vertices.size() / 28; ++i) {
        float x = v[i * 7], y = v[i * 7 + 1];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        EXPECT_GE(y, 100);
        EXPECT_LE(y, 142);
    }
    // The rectangle runs from 100 to 350, so its middle is 225. The quads need not fill the
    // measured width evenly on both sides, hence the 6 pixels of tolerance.
    EXPECT_NEAR((minX + maxX) / 2, 225, 6);
}

TEST(FontDrawing, WidthNarrowsTheLetters) {
    platform::NullDevice device({640, 480});
    auto natural = platform::Font::Create(device, "curier", 15, 0, 400, false);
    // A width of 0 leaves the letters at the face's own proportions, while 5 asks for an average
    // of five pixels. Ten letters then come to about 50, with 6 allowed for uneven letters and
    // rounding.
    auto narrow = platform::Font::Create(device, "curier", 15, 5, 400, false);
    ASSERT_NE(natural, nullptr);
    ASSERT_NE(narrow, nullptr);
    EXPECT_NEAR(narrow->MeasureWidth("abcdefghij"), 50, 6);
    EXPECT_GT(natural->MeasureWidth("abcdefghij"), narrow->MeasureWidth("abcdefghij"));
}

// The image is 32 by 16 and is placed at 20, 468, so the opposite corner is at 52, 484. That lies
// below the 480 rows of the back buffer: the sprite must hand the quad on uncut and unscaled.
TEST(SpriteDrawing, ImageTopLeftGoesToThePosition) {
    platform::NullDevice device({640, 480});
    platform::Image img;
    img.width = 32;
    img.height = 16;
    img.rgba.assign(32 * 16 * 4, 255);
    auto tex = device.CreateTexture(img);
    platform::Sprite sprite(device);
    sprite.Begin();
    platform::Vec3 pos{20, 468, 0};
    sprite.Draw(tex.get(), nullptr, nullptr, &pos, platform::MakeArgb(255, 225, 255, 40));
    EXPECT_TRUE(device.Draws().empty()) << "drawn at End";
    sprite.End();
    ASSERT_EQ(device.Draws().size(), 1u);
    const float* v = reinterpret_cast<const float*>(device.Draws()[0].vertices.data());
    EXPECT_FLOAT_EQ(v[0], 20);
    EXPECT_FLOAT_EQ(v[1], 468);
    EXPECT_FLOAT_EQ(v[2 * 7], 52); // the third corner: x + 32
    EXPECT_FLOAT_EQ(v[2 * 7 + 1], 484);
    EXPECT_EQ(device.Draws()[0].texture, tex.get());
    std::uint32_t color;
    // The fifth slot of a vertex holds the colour's 32 bits, not a number. Copying the bytes reads
    // them unchanged, where a conversion from float would give something else.
    std::memcpy(&color, &v[4], 4);
    EXPECT_EQ(color, 0xFFE1FF28u) << "alpha 255, red 225, green 255, blue 40";
}

} // namespace
